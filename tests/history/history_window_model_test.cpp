/*
 * Runs HistoryWindowModel against an in-memory timeline, a scripted save dialog and settings in a
 * temporary folder; one test reads a real focus history store instead. A typical test fills the
 * timeline, calls reload, changes filters, mode or selection, and checks the model's lists, header
 * lines and change signals. Changing the timeline shows nothing until the model queries it again.
 * Export tests go further: the panel answers with a path, a worker writes the file, and the test
 * waits for the message or error banner before it reads the file.
 */
#include "history_window_test_support.h"

#include "history/history_window_model.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <unistd.h>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Field = HistoryWindowModel::Field;
using Fields = HistoryWindowModel::Fields;
using test::historyEntry;
using test::uuid;

const Date base = Date::fromReferenceSeconds(760000000);

// The focus history's answer as a list held by the test, newest first; records the queries.
struct FakeTimeline {
    // Keep it newest first: the query takes the front of the list as it stands and does not sort.
    QList<HistoryTimelineEntry> entries;
    // One number per query, so its size also tells whether the model queried at all.
    QList<int> limits;
    std::optional<QSet<FocusSourceKind>> lastSources;

    HistoryWindowModel::TimelineQuery query()
    {
        // Range, sources and now are not applied to the list, so a test that depends on them must
        // look at lastSources or use the real store. The lambda holds this object's address: the
        // object must stay put and outlive the model.
        return [this](const std::optional<DateInterval> &, const std::optional<QSet<FocusSourceKind>> &sources,
                      int limit, Date) {
            limits.append(limit);
            lastSources = sources;
            return entries.mid(0, limit);
        };
    }
};

// `count` spans ten minutes apart, newest first, one project each of `projects`.
QList<HistoryTimelineEntry> spans(int count, int projects = 1)
{
    // Numbers run down with age: spans(2) gives uuid 2 at base, then uuid 1 ten minutes earlier.
    // With two projects the even indexes belong to p0 and the odd ones to p1. Spans last 300 s, so
    // neighbours 600 s apart do not overlap.
    QList<HistoryTimelineEntry> list;
    for (int i = 0; i < count; ++i)
        list.append(historyEntry(uuid(count - i), base.addingSeconds(-600.0 * i), 300,
                                 QStringLiteral("/work/p%1").arg(i % projects)));
    return list;
}

// Plays the user in the save dialog: notes what was proposed, runs the hook, then answers.
class FakeSavePanel : public SavePanel {
public:
    // Empty means the user cancelled.
    std::optional<QString> answer;
    QStringList proposedNames;
    QList<FileType> types;
    // What happens in the window while the dialog is open (it runs the event loop).
    std::function<void()> whileOpen;

    std::optional<QString> chooseSaveLocation(const QString &suggestedName, FileType type) override
    {
        // Recorded before the answer is known, so a cancelled dialog counts too, and an empty list
        // proves that no dialog opened.
        proposedNames.append(suggestedName);
        types.append(type);
        if (whileOpen)
            whileOpen();
        return answer;
    }
};

// Records every announcement of the model.
struct Announcements {
    // The connection has no context object and lasts as long as the model, while the lambda holds
    // this object's address. Keep the recorder in place, and trigger no more signals once it has
    // gone out of scope.
    explicit Announcements(HistoryWindowModel &model)
    {
        QObject::connect(&model, &HistoryWindowModel::changed, [this](Fields f) { list.append(f); });
    }
    // Merges the recorded signals into one set and empties the list. Use it when just the fields
    // matter; a test that checks how many signals came, or what one of them carried, reads list
    // itself.
    Fields takeAll()
    {
        Fields all;
        for (Fields f : std::as_const(list))
            all |= f;
        list.clear();
        return all;
    }
    QList<Fields> list;
};

// Builds a model wired to the fakes. Members are built from top to bottom: defaults needs folder,
// and model comes last so that it is destroyed first, while the timeline, panel and clock it
// points to still exist.
struct ModelHarness {
    QString folder = test::makeTempFolder(QStringLiteral("history-window"));
    UserDefaults defaults{folder + QStringLiteral("/defaults.conf")};
    FakeTimeline timeline;
    FakeSavePanel panel;
    Date clock = base;
    std::unique_ptr<HistoryWindowModel> model;

    // The default matches the model's own three seconds; the export fixture passes 400 ms so that
    // a test can watch a banner go.
    explicit ModelHarness(std::chrono::milliseconds bannerDelay = std::chrono::milliseconds(3000))
    {
        HistoryWindowModel::Dependencies d;
        d.timelineEntries = timeline.query();
        // Settings stay shared after this: a policy that a test stores through defaults later is
        // what the model reads.
        d.userDefaults = defaults;
        d.savePanel = &panel;
        d.clock = [this] { return clock; };
        d.bannerDismissDelay = bannerDelay;
        model = std::make_unique<HistoryWindowModel>(std::move(d));
    }
    // With these, h-> reaches the model and h. reaches the fakes and settings around it.
    HistoryWindowModel &operator*() { return *model; }
    HistoryWindowModel *operator->() { return model.get(); }
};

TEST(HistoryWindowModel, StartsEmptyWithTheDefaultFilters)
{
    // Built without passing dependencies, so nothing is loaded and the values are the model's own.
    HistoryWindowModel model;
    EXPECT_EQ(model.selectedDateRange(), HistoryDateRangePreset::last90Days);
    EXPECT_EQ(model.selectedSources(),
              (QSet<FocusSourceKind>{FocusSourceKind::tmux, FocusSourceKind::claudeDesktop, FocusSourceKind::codex}));
    EXPECT_EQ(model.selectedEventFilter(), HistoryEventFilter::all);
    EXPECT_EQ(model.timelineMode(), HistoryTimelineMode::focus);
    EXPECT_EQ(model.retentionPolicy(), FocusHistoryRetentionPolicy::forever);
    EXPECT_EQ(model.loadedEntryLimit(), 500);
    EXPECT_TRUE(model.entries().isEmpty());
    EXPECT_FALSE(model.selectedEntryID() || model.selectedActionID() || model.exportMessage() || model.exportError());
    EXPECT_EQ(model.headerCountLine(), "0 focus spans");
    EXPECT_EQ(model.resultLimitLine(), std::nullopt);
    EXPECT_EQ(HistoryWindowModel::Dependencies{}.bannerDismissDelay, std::chrono::seconds(3));
}

TEST(HistoryWindowModel, PagesOfFiveHundredSpans)
{
    ModelHarness h;
    h.timeline.entries = spans(501);
    h->reload(base);
    // The model asks for one entry beyond the page. Getting 501 back means more exist, and the
    // extra one is not kept; getting exactly 500, as below, means there is nothing more to load.
    EXPECT_EQ(h.timeline.limits.last(), 501);
    EXPECT_EQ(h->loadedEntries().size(), 500);
    EXPECT_TRUE(h->hasMoreEntries());
    EXPECT_EQ(h->resultLimitLine(), "Showing 500 most recent focus spans.");

    h.timeline.entries = spans(500);
    h->reload(base);
    EXPECT_FALSE(h->hasMoreEntries());
    EXPECT_EQ(h->resultLimitLine(), std::nullopt);

    h.timeline.entries = spans(1250);
    // Two steps of 500 raise the limit from 500 to 1500, so the last query asks for 1501 and the
    // 1250 spans fit.
    h->loadMore(base);
    h->loadMore(base);
    EXPECT_EQ(h.timeline.limits.last(), 1501);
    EXPECT_EQ(h->headerCountLine(), "1250 focus spans");
    h.timeline.entries = spans(2000);
    h->reload(base);
    ASSERT_EQ(h->loadedEntries().size(), 1500);

    // Event filters work on the loaded page; a range change goes back to one page.
    h->setSelectedEventFilter(HistoryEventFilter::commits);
    EXPECT_EQ(h->loadedEntryLimit(), 1500);
    EXPECT_EQ(h->loadedEntries().size(), 1500);
    h->setSelectedDateRange(HistoryDateRangePreset::today);
    EXPECT_EQ(h->loadedEntryLimit(), 500);
    h->reload(base);
    EXPECT_EQ(h->loadedEntries().size(), 500);
}

TEST(HistoryWindowModel, SourceTogglesKeepOneSourceAndResetThePage)
{
    ModelHarness h;
    h->setLoadedEntryLimit(1000);
    h->toggleSource(FocusSourceKind::tmux);
    h->toggleSource(FocusSourceKind::codex);
    EXPECT_EQ(h->loadedEntryLimit(), 500);
    EXPECT_EQ(h->selectedSources(), QSet<FocusSourceKind>{FocusSourceKind::claudeDesktop});
    h->setLoadedEntryLimit(1000);
    Announcements seen(*h);
    h->toggleSource(FocusSourceKind::claudeDesktop); // the only one: nothing happens
    EXPECT_EQ(h->selectedSources(), QSet<FocusSourceKind>{FocusSourceKind::claudeDesktop});
    EXPECT_EQ(h->loadedEntryLimit(), 1000);
    EXPECT_TRUE(seen.list.isEmpty());
    h->reload(base);
    EXPECT_EQ(h.timeline.lastSources, QSet<FocusSourceKind>{FocusSourceKind::claudeDesktop});
}

TEST(HistoryWindowModel, ActionsAreCappedAtTwelveHundred)
{
    ModelHarness h;
    // 100 spans with 12 calls and the oldest with one make 1201 actions, one over the cap of 1200.
    // Indexes 0 to 100 alternate between p0 and p1, so p1 has 50 spans, which is 600 actions.
    QList<HistoryTimelineEntry> list = spans(101, 2);
    for (int i = 0; i < list.size(); ++i) {
        const int tools = i == 100 ? 1 : 12;
        for (int t = 0; t < tools; ++t)
            list[i].toolActivities.append({QStringLiteral("t%1").arg(t), list[i].startedAt.addingSeconds(t),
                                           QStringLiteral("Edit"), QStringLiteral("x"), QStringLiteral("ok")});
        list[i].toolCallDelta = tools;
    }
    h.timeline.entries = list;
    h->reload(base);
    h->setTimelineMode(HistoryTimelineMode::actions);
    EXPECT_TRUE(h->actionEventsWereLimited());
    EXPECT_EQ(h->actionEvents().size(), 1200);
    EXPECT_EQ(h->resultLimitLine(), "Showing 1200 most recent actions in this loaded range.");
    EXPECT_EQ(h->headerCountLine(), "1200 actions");
    // The oldest span's one call is the one cut.
    EXPECT_FALSE(h->orderedActionIDs().contains("tool|" + list[100].id + "|t0"));

    h->setSearchQuery(QStringLiteral(" p1\n")); // narrows actions only, trimmed
    // In this mode the search leaves the spans alone and keeps the actions of /work/p1; 600 of
    // them are below the cap, so the limit line goes. In focus mode a search does narrow the
    // spans.
    EXPECT_EQ(h->entries().size(), 101);
    EXPECT_FALSE(h->actionEventsWereLimited());
    EXPECT_EQ(h->resultLimitLine(), std::nullopt);
    EXPECT_EQ(h->headerCountLine(), "600 actions");
    // Leaving the mode drops the action list together with its selection and its limit flag.
    h->setTimelineMode(HistoryTimelineMode::focus);
    EXPECT_TRUE(h->actionEvents().isEmpty());
    EXPECT_EQ(h->selectedActionID(), std::nullopt);
    EXPECT_FALSE(h->actionEventsWereLimited());
}

TEST(HistoryWindowModel, ProjectEventAndSearchFilters)
{
    ModelHarness h;
    HistoryTimelineEntry a = historyEntry(uuid(4), base, 60, "/work/api");
    a.projectID = QStringLiteral("api-id");
    a.commitDelta = 1;
    // Same folder, different id: choosing api-id shows this span as well, so spans that share a
    // path count as one project.
    HistoryTimelineEntry samePathOtherID = historyEntry(uuid(3), base.addingSeconds(-100), 60, "/work/api");
    samePathOtherID.projectID = QStringLiteral("other");
    // With an empty path and no id set, these two are chosen together under "Unknown Project".
    HistoryTimelineEntry unknown1 = historyEntry(uuid(2), base.addingSeconds(-200), 60, "");
    HistoryTimelineEntry unknown2 = historyEntry(uuid(1), base.addingSeconds(-300), 60, "");
    unknown2.focusTitle = QStringLiteral("Notes");
    h.timeline.entries = {a, samePathOtherID, unknown1, unknown2};
    h->reload(base);

    h->setSelectedProjectID(QStringLiteral("api-id"));
    EXPECT_EQ(test::entryIDs(h->entries()), (QStringList{uuid(4), uuid(3)}));
    EXPECT_TRUE(h->isProjectScoped());
    h->setSelectedProjectID(QStringLiteral("Unknown Project"));
    EXPECT_EQ(test::entryIDs(h->entries()), (QStringList{uuid(2), uuid(1)}));
    h->setSearchQuery(QStringLiteral("notes"));
    EXPECT_EQ(test::entryIDs(h->entries()), QStringList{uuid(1)});
    h->setSearchQuery(QString());

    // The same filter again rebuilds, announcing only the day groups.
    h->setSelectedProjectID(std::nullopt);
    h->setSelectedEventFilter(HistoryEventFilter::commits);
    EXPECT_EQ(test::entryIDs(h->entries()), QStringList{uuid(4)});
    Announcements seen(*h);
    h->setSelectedEventFilter(HistoryEventFilter::commits);
    EXPECT_EQ(seen.takeAll(), Fields(Field::dayGroups) | Field::actionDayGroups);
    // Unlike the event filter, the search query announces nothing when it is set to its current
    // value.
    h->setSearchQuery(QString());
    EXPECT_TRUE(seen.list.isEmpty());

    // A project the new page lacks is deselected by the reload.
    h->setSelectedEventFilter(HistoryEventFilter::all);
    h->setSelectedProjectID(QStringLiteral("api-id"));
    // Without the deselection the window would keep filtering by a project that the page no longer
    // has, and show an empty list.
    h.timeline.entries = {unknown1};
    h->reload(base);
    EXPECT_EQ(h->selectedProjectID(), std::nullopt);
    EXPECT_EQ(test::entryIDs(h->entries()), QStringList{uuid(2)});
}

TEST(HistoryWindowModel, AProjectRecordedBeforeAndAfterItsIdIsOneChoiceShowingAllItsSpans)
{
    ModelHarness h;
    auto span = [](int n, double secondsAgo, const QString &path, std::optional<QString> projectID) {
        HistoryTimelineEntry e = historyEntry(uuid(n), base.addingSeconds(-secondsAgo), 60, path);
        e.projectID = std::move(projectID);
        return e;
    };
    // The folder was moved once; the span without an id was recorded between two with one.
    h.timeline.entries = {span(5, 100, "/work/demoapp", "D"), span(4, 200, "/work/other", std::nullopt),
                          span(3, 300, "/work/old-name", std::nullopt), span(2, 400, "/work/old-name", "D"),
                          span(1, 500, "/work/first", "D")};
    h->reload(base);

    ASSERT_EQ(h->projectSummaries().size(), 2);
    // Spans 5, 2 and 1 share the id D. Span 3 has no id, but its path is that of span 2, so it
    // joins them: four spans of 60 s make 240 s. The name comes from the newest path, demoapp, and
    // /work/other stays a project of its own.
    const HistoryProjectSummary demo = h->projectSummaries()[0];
    EXPECT_EQ(demo.projectName, "demoapp");
    EXPECT_EQ(demo.entryCount, 4);
    EXPECT_EQ(demo.totalFocusedSeconds, 240);
    h->setSelectedProjectID(demo.id());
    EXPECT_EQ(test::entryIDs(h->entries()), (QStringList{uuid(5), uuid(3), uuid(2), uuid(1)}));
    EXPECT_EQ(h->headerCountLine(), "4 focus spans");
}

TEST(HistoryWindowModel, ReloadAndRefreshReadTheRetentionPolicy)
{
    ModelHarness h;
    FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::sevenDays, h.defaults);
    Announcements seen(*h);
    h->reload(base);
    EXPECT_EQ(h->retentionLine(), "Retention 7 Days");
    EXPECT_TRUE(seen.takeAll().testFlag(Field::retentionPolicy));
    EXPECT_EQ(seen.list.size(), 0);
    h->reload(base);
    EXPECT_FALSE(seen.takeAll().testFlag(Field::retentionPolicy));

    // A policy stored anew: only the policy is read again, not the history.
    const qsizetype queries = h.timeline.limits.size();
    FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy::ninetyDays, h.defaults);
    h->refreshRetentionPolicy();
    EXPECT_EQ(h->retentionLine(), "Retention 90 Days");
    EXPECT_EQ(seen.list, QList<Fields>{Field::retentionPolicy});
    EXPECT_EQ(h.timeline.limits.size(), queries);
    seen.list.clear();
    h->refreshRetentionPolicy();
    EXPECT_EQ(seen.list.size(), 0) << "the same policy announces nothing";
}

TEST(HistoryWindowModel, LoadsFromTheFocusHistoryByCalendarDays)
{
    test::ScopedTimeZone zone("America/New_York"); // clocks move forward on 9 March 2025
    using test::localDate;
    test::StoreHarness store;
    const FocusSnapshot tmux = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/api"));
    FocusSnapshot t3 = tmux;
    t3.focusSource = FocusSourceKind::t3Code;
    auto at = [](Date d) { return d.referenceSeconds(); };
    // The times probe the edges of the ranges: uuid 1 ends a minute before 6 March, uuid 2 starts
    // exactly at its midnight, uuid 3 crosses midnight into 12 March, uuid 4 is still open, and
    // uuid 5 differs by its source.
    ASSERT_TRUE(store.database().upsertSpans({
        test::span(uuid(1), at(localDate(2025, 3, 5, 23, 0)), at(localDate(2025, 3, 5, 23, 59)), tmux),
        test::span(uuid(2), at(localDate(2025, 3, 6, 0, 0)), at(localDate(2025, 3, 6, 0, 10)), tmux),
        test::span(uuid(3), at(localDate(2025, 3, 11, 23, 0)), at(localDate(2025, 3, 12, 0, 30)), tmux),
        test::span(uuid(4), at(localDate(2025, 3, 12, 8, 0)), std::nullopt, tmux),
        test::span(uuid(5), at(localDate(2025, 3, 12, 8, 30)), at(localDate(2025, 3, 12, 8, 40)), t3),
    }));
    FocusHistoryStore &history = store.open(FocusHistoryStore::Recording::readsOnly);

    HistoryWindowModel::Dependencies d;
    d.timelineEntries = [&history](const std::optional<DateInterval> &within,
                                   const std::optional<QSet<FocusSourceKind>> &sources, int limit, Date now) {
        return history.timelineEntries(std::nullopt, std::nullopt, within, sources, limit, now);
    };
    d.userDefaults = store.defaults;
    HistoryWindowModel model(std::move(d));
    model.setSelectedDateRange(HistoryDateRangePreset::last7Days);
    model.reload(localDate(2025, 3, 12, 9, 0));
    // Seven calendar days up to 12 March start at midnight on 6 March, which lets in uuid 2 and
    // leaves out uuid 1.
    EXPECT_EQ(test::entryIDs(model.entries()), (QStringList{uuid(4), uuid(3), uuid(2)}));

    // Just after midnight, 6 × 86,400 s back would land on 5 March across the clock change.
    model.reload(localDate(2025, 3, 12, 0, 30));
    // Landing on 5 March would let in uuid 1. uuid 4 is absent because it starts at 8:00, after
    // the now passed here.
    EXPECT_EQ(test::entryIDs(model.entries()), (QStringList{uuid(3), uuid(2)}));

    model.setSelectedDateRange(HistoryDateRangePreset::today);
    model.reload(localDate(2025, 3, 12, 9, 0));
    // A span counts for a day it overlaps: uuid 3 began at 23:00 the evening before but ended at
    // 00:30 today.
    EXPECT_EQ(test::entryIDs(model.entries()), (QStringList{uuid(4), uuid(3)})); // open, and from yesterday

    // Neither "All Time" nor every source ever brings in the T3 Code span.
    model.setSelectedDateRange(HistoryDateRangePreset::allTime);
    model.toggleSource(FocusSourceKind::t3Code);
    EXPECT_TRUE(model.selectedSources().contains(FocusSourceKind::t3Code)); // not offered by the window
    model.toggleSource(FocusSourceKind::t3Code);
    model.reload(localDate(2025, 3, 12, 9, 0));
    EXPECT_EQ(model.entries().size(), 4);
    EXPECT_FALSE(test::entryIDs(model.entries()).contains(uuid(5)));
}

TEST(HistoryWindowModel, KeyboardSteppingFollowsTheDisplayOrder)
{
    test::ScopedTimeZone zone("UTC");
    using test::localDate;
    ModelHarness h;
    h.timeline.entries = {historyEntry(uuid(4), localDate(2025, 3, 3, 10), 60),
                          historyEntry(uuid(3), localDate(2025, 3, 3, 9), 60),
                          historyEntry(uuid(2), localDate(2025, 3, 2, 10), 60),
                          historyEntry(uuid(1), localDate(2025, 3, 2, 9), 60)};
    h->reload(localDate(2025, 3, 3, 12));
    EXPECT_EQ(h->selectedEntryID(), uuid(4)); // reconciled to the first

    // Stepping from no selection is its own case: +1 enters at the top of the list and -1 at the
    // bottom, so the selection is cleared before both tries.
    auto fresh = [&] {
        h->setSelectedEntryID(std::nullopt);
        return h->selectedEntryID();
    };
    fresh();
    h->moveFocusSelection(+1);
    EXPECT_EQ(h->selectedEntryID(), uuid(4)); // first span of the newest day
    fresh();
    h->moveFocusSelection(-1);
    EXPECT_EQ(h->selectedEntryID(), uuid(1)); // last span of the oldest day
    h->moveFocusSelection(+1);
    EXPECT_EQ(h->selectedEntryID(), uuid(1)); // no wrap
    // Three steps up from the last of four spans reach the first, across the day boundary; the
    // next step stays there.
    h->moveFocusSelection(-3);
    EXPECT_EQ(h->selectedEntryID(), uuid(4));
    h->moveFocusSelection(-1);
    EXPECT_EQ(h->selectedEntryID(), uuid(4));

    // A search that hides the selected span moves the selection to the first one left.
    h->moveFocusSelection(+2);
    h->setSearchQuery(uuid(9)); // matches nothing
    EXPECT_EQ(h->selectedEntryID(), std::nullopt);
    h->moveFocusSelection(+1);
    EXPECT_EQ(h->selectedEntryID(), std::nullopt);
    h->setSearchQuery(QString());
    // The selection was on uuid 2 before the search. It is not restored: the list starts again at
    // its first span.
    EXPECT_EQ(h->selectedEntryID(), uuid(4));
}

TEST(HistoryWindowModel, ActionSteppingSelectsTheParentSpan)
{
    ModelHarness h;
    QList<HistoryTimelineEntry> list = spans(2);
    list[0].commitActivities = {{QStringLiteral("c1"), QStringLiteral("newer")}};
    list[1].commitActivities = {{QStringLiteral("c2"), QStringLiteral("older")}};
    h.timeline.entries = list;
    h->reload(base);
    h->setTimelineMode(HistoryTimelineMode::actions);
    // Entering the mode selects the first action. An action id joins the kind, the span's id and
    // the activity's own id with bars, so equal activity ids in different spans stay apart.
    EXPECT_EQ(h->selectedActionID(), "commit|" + list[0].id + "|c1");
    Announcements seen(*h);
    h->moveActionSelection(+1);
    EXPECT_EQ(h->selectedActionID(), "commit|" + list[1].id + "|c2");
    EXPECT_EQ(h->selectedEntryID(), list[1].id);
    EXPECT_EQ(h->selectedAction()->primaryText, "older");
    EXPECT_EQ(h->selectedEntry()->id, list[1].id);
    // One signal carries both fields, so a listener can handle the action and its parent span in
    // one go.
    EXPECT_EQ(seen.list, (QList<Fields>{Fields(Field::selectedActionID) | Field::selectedEntryID}));
    h->setSelectedEntryID(list[1].id); // the same value announces nothing
    EXPECT_EQ(seen.list.size(), 1);
}

// A changed file's action stands at its file's own time wherever actions are read: in
// the window's list and in its Markdown export. A staged file is no exception.
TEST(HistoryWindowModel, AChangedFilesActionStandsAtItsFilesTimeInTheListAndTheMarkdownExport)
{
    test::ScopedTimeZone zone("UTC");
    const test::ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    // base is 7:06 AM UTC, so 8 minutes earlier gives the 6:58 in the expected lines. A time
    // outside the span shows that the file's time is used, not the span's start or end.
    const Date edited = base.addingSeconds(-480); // before the span, while another project had the focus
    struct Case {
        const char *status;
        // A plain literal holds the narrow no-break space as UTF-8 bytes, hence fromUtf8 at the
        // comparison.
        const char *exportedLine;
    };
    const Case cases[] = {
        {"S", "- Jan 31, 6:58\u202FAM  File: Staged app.py"},
        {"M", "- Jan 31, 6:58\u202FAM  File: Modified app.py"},
        {"A", "- Jan 31, 6:58\u202FAM  File: Added app.py"},
        {"?", "- Jan 31, 6:58\u202FAM  File: Untracked app.py"},
    };
    for (const Case &c : cases) {
        ModelHarness h;
        HistoryTimelineEntry span = historyEntry(uuid(1), base, 600);
        span.gitActivities = {{QStringLiteral("g1"), QStringLiteral("app.py"), QString::fromLatin1(c.status),
                               std::nullopt, std::nullopt, std::nullopt, edited}};
        h.timeline.entries = {span};
        h->reload(base.addingSeconds(900));
        h->setTimelineMode(HistoryTimelineMode::actions);
        ASSERT_EQ(h->actionEvents().size(), 1) << c.status;
        EXPECT_EQ(h->actionEvents()[0].timestamp, edited) << c.status;
        EXPECT_TRUE(h->actionEvents()[0].hasExactTimestamp) << c.status << ": not inferred";

        h.panel.answer = h.folder + QStringLiteral("/actions.md");
        h->exportFilteredTimeline(HistoryExportFormat::markdown);
        // The file is written on a worker, so read it after a banner has reported the outcome.
        ASSERT_TRUE(test::waitUntil([&h] { return h->exportMessage() || h->exportError(); }, 30000)) << c.status;
        const QString written = QString::fromUtf8(test::readFile(*h.panel.answer));
        // The blank line before it and the end of the file after it pin this down as the sole
        // action line.
        EXPECT_TRUE(written.endsWith(QStringLiteral("\n\n") + QString::fromUtf8(c.exportedLine))) << written.toStdString();
    }
}

class HistoryWindowExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.timeline.entries = spans(2);
        h.timeline.entries[0].commitActivities = {{QStringLiteral("c1"), QStringLiteral("one")},
                                                  {QStringLiteral("c2"), QStringLiteral("two")}};
        // The reload selects the newest span, which holds the two commits. Exporting the selection
        // therefore gives one span, and exporting the actions gives two.
        h->reload(base);
    }

    // Waits for the outcome of an export written on the worker.
    bool waitForOutcome()
    {
        // Returns at once if a banner is already up. A test that waits twice must clear the first
        // one, as a reload does, or wait for a different text.
        return test::waitUntil([this] { return h->exportMessage() || h->exportError(); }, 30000);
    }

    ModelHarness h{std::chrono::milliseconds(400)};
    QString folder = test::makeTempFolder(QStringLiteral("exports"));
};

TEST_F(HistoryWindowExport, WritesTheChosenFileAndSaysSo)
{
    test::ScopedTimeZone zone("UTC");
    h.panel.answer = folder + QStringLiteral("/x.md");
    h->exportSelectedEntry(HistoryExportFormat::markdown);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(h->exportMessage(), "Exported 1 focus span to x.md.");
    EXPECT_EQ(h.panel.types, QList<SavePanel::FileType>{SavePanel::FileType::plainText});
    EXPECT_TRUE(h.panel.proposedNames.last().startsWith("quillmarsh-history-p0-")) << h.panel.proposedNames.last().toStdString();
    const QByteArray written = test::readFile(folder + QStringLiteral("/x.md"));
    EXPECT_TRUE(written.startsWith("# Quillmarsh History Export\n"));
    EXPECT_TRUE(written.endsWith("- Commits:\n  - one\n  - two\n"));

    h->setTimelineMode(HistoryTimelineMode::actions);
    h.panel.answer = folder + QStringLiteral("/y.json");
    h->exportFilteredTimeline(HistoryExportFormat::json);
    // The first banner may have been dismissed meanwhile: wait for a new outcome, not
    // for the old text to go.
    ASSERT_TRUE(test::waitUntil([this] {
        return h->exportError() || (h->exportMessage() && h->exportMessage() != "Exported 1 focus span to x.md.");
    }));
    EXPECT_EQ(h->exportMessage(), "Exported 2 actions to y.json.");
    EXPECT_EQ(h->exportError(), std::nullopt);
    EXPECT_TRUE(h.panel.proposedNames.last().startsWith("quillmarsh-history-history-actions-"));
    EXPECT_EQ(h.panel.types.last(), SavePanel::FileType::json);
    EXPECT_EQ(QJsonDocument::fromJson(test::readFile(folder + QStringLiteral("/y.json")))["actions"].toArray().size(), 2);
}

TEST_F(HistoryWindowExport, WritesTheListAndFiltersShownWhenAskedThoughAReloadRanWhileTheDialogWasOpen)
{
    const QList<HistoryTimelineEntry> shown = h.timeline.entries;
    const QStringList asked = test::entryIDs(h->entries());
    ASSERT_EQ(asked.size(), 2);
    h.panel.answer = folder + QStringLiteral("/shown.json");
    // Runs inside the panel call, between the request to export and the chosen path. An export
    // that read the model after the dialog would find five spans without commits behind a commits
    // filter, and so an empty list.
    h.panel.whileOpen = [this] {
        // The focus history moved on and the timer's reload ran; the user also changed a filter.
        h.timeline.entries = spans(5);
        h->reload(base);
        h->setSelectedEventFilter(HistoryEventFilter::commits);
    };
    h->exportFilteredTimeline(HistoryExportFormat::json);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(h->exportMessage(), "Exported 2 focus spans to shown.json.");
    const QJsonObject written = QJsonDocument::fromJson(test::readFile(folder + QStringLiteral("/shown.json"))).object();
    QStringList ids;
    for (const QJsonValue &entry : written["entries"].toArray())
        ids.append(entry["id"].toString());
    EXPECT_EQ(ids, asked);
    // The filter named in the file is the one in force when the export was asked for, not commits.
    EXPECT_EQ(written["eventFilter"].toString(), "All Activity");

    // The same for the actions of the list shown.
    h.panel.whileOpen = nullptr;
    h.timeline.entries = shown;
    // The reload also clears the first banner, which waitForOutcome would otherwise take for the
    // new one.
    h->reload(base);
    h->setSelectedEventFilter(HistoryEventFilter::all);
    h->setTimelineMode(HistoryTimelineMode::actions);
    const qsizetype actions = h->actionEvents().size();
    // Without this, two empty lists would compare equal and prove nothing.
    ASSERT_GT(actions, 0);
    h.panel.answer = folder + QStringLiteral("/actions.json");
    h.panel.whileOpen = [this] {
        // A list without commits has no actions here, so a late read would show up in the count.
        h.timeline.entries = spans(1);
        h->reload(base);
    };
    h->exportFilteredTimeline(HistoryExportFormat::json);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(QJsonDocument::fromJson(test::readFile(folder + QStringLiteral("/actions.json")))["actions"].toArray().size(),
              actions);
}

TEST_F(HistoryWindowExport, NothingToExportOpensNoPanel)
{
    // No span of the fixture has a goal, so this filter empties the list.
    h->setSelectedEventFilter(HistoryEventFilter::goals);
    h->exportFilteredTimeline(HistoryExportFormat::markdown);
    EXPECT_EQ(h->exportError(), "There is nothing to export for the current view.");
    EXPECT_EQ(h->exportMessage(), std::nullopt);
    EXPECT_TRUE(h.panel.proposedNames.isEmpty());

    h->exportSelectedEntry(HistoryExportFormat::markdown); // no selection: nothing at all
    EXPECT_TRUE(h.panel.proposedNames.isEmpty());
}

TEST_F(HistoryWindowExport, CancelChangesNothing)
{
    h->setSelectedEventFilter(HistoryEventFilter::goals);
    h->exportFilteredTimeline(HistoryExportFormat::json); // an error banner is up
    h->setSelectedEventFilter(HistoryEventFilter::all);
    Announcements seen(*h);
    h.panel.answer.reset();
    h->exportFilteredTimeline(HistoryExportFormat::json);
    // The one name is from the cancelled dialog; the earlier export had nothing to write and
    // opened none.
    EXPECT_EQ(h.panel.proposedNames.size(), 1);
    EXPECT_TRUE(seen.list.isEmpty());
    EXPECT_EQ(h->exportError(), "There is nothing to export for the current view.");
}

TEST_F(HistoryWindowExport, AFailedWriteIsReportedWithItsReason)
{
    // A folder we cannot write into (a regular file stands where the folder should be;
    // a read-only folder would not stop root).
    test::writeFile(folder + QStringLiteral("/file"), "x");
    h.panel.answer = folder + QStringLiteral("/file/x.md");
    h->exportFilteredTimeline(HistoryExportFormat::markdown);
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(h->exportError());
    EXPECT_TRUE(h->exportError()->startsWith("Export failed: ")) << h->exportError()->toStdString();
    EXPECT_GT(h->exportError()->size(), QStringLiteral("Export failed: ").size());
    EXPECT_EQ(h->exportMessage(), std::nullopt);

    // Root writes regardless of permission bits, so this part would fail there.
    if (::geteuid() != 0) {
        const QString readOnly = test::makeTempFolder(QStringLiteral("read-only"));
        // Without the write bit the folder can be entered and listed, but no file can be created
        // in it.
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        h.panel.answer = readOnly + QStringLiteral("/x.md");
        // Clears the first error, so that the wait below ends on the new outcome.
        h->reload(base);
        h->exportFilteredTimeline(HistoryExportFormat::markdown);
        ASSERT_TRUE(waitForOutcome());
        EXPECT_TRUE(h->exportError() && h->exportError()->startsWith("Export failed: "));
        EXPECT_FALSE(QFile::exists(h.panel.answer.value()));
    }
}

TEST_F(HistoryWindowExport, TheBannerClearsAfterTheLastOutcomeOrAtAReload)
{
    h->setSelectedEventFilter(HistoryEventFilter::goals);
    h->exportFilteredTimeline(HistoryExportFormat::json);
    ASSERT_TRUE(h->exportError());
    EXPECT_TRUE(h->isBannerDismissalPending());
    // Part of the 400 ms delay passes; without the event loop the dismissal cannot run.
    QThread::msleep(250);
    // The clock starts before the new outcome, so a pause of the test right after it
    // cannot shorten what it measures.
    QElapsedTimer sinceLast;
    sinceLast.start();
    h->exportFilteredTimeline(HistoryExportFormat::json); // a new outcome restarts the delay
    ASSERT_TRUE(test::waitUntil([this] { return !h->exportError(); }, 30000));
    // A restarted delay runs the full 400 ms and the old one had 150 ms left; 300 lies between
    // them and leaves room for a timer that fires a little early.
    EXPECT_GE(sinceLast.elapsed(), 300); // not the ~150 ms left of the first delay
    EXPECT_FALSE(h->isBannerDismissalPending());

    h->exportFilteredTimeline(HistoryExportFormat::json);
    ASSERT_TRUE(h->exportError());
    // A reload clears the banner at once. Its timer must go too, or it could cut short the next
    // banner.
    h->reload(base);
    EXPECT_EQ(h->exportError(), std::nullopt);
    EXPECT_FALSE(h->isBannerDismissalPending()) << "the reload cancels the dismissal";
}

} // namespace
} // namespace qm
