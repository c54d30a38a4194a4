/*
 * Checks how the history store turns recorded focus spans into timeline rows. Two routes fill the
 * store: spans written straight to the harness database before the store is opened, or focus
 * changes recorded one after another through the open store. The rows are then read back, newest
 * first, and compared with expected ids, baselines and deltas. A row's baseline is the earlier
 * span it is measured against, found through the keys its project shares with earlier spans. The
 * last test replaces hand-picked results with a simple forward walk and compares the two at
 * several page sizes.
 */
#include "history_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::span;
using test::uuid;

// Ids and times depend on the index alone, so goals(10) is an exact prefix of goals(11) and the
// one difference between the two lists is g10.
QList<FocusGoalActivity> goals(int count)
{
    QList<FocusGoalActivity> list;
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("g%1").arg(i), Date::fromReferenceSeconds(i), QStringLiteral("Goal"),
                     QStringLiteral("active")});
    return list;
}

// Keeps the order of the rows, so a comparison against the result checks sorting as well as
// membership.
QStringList ids(const QList<HistoryTimelineEntry> &rows)
{
    QStringList result;
    for (const auto &row : rows)
        result.append(row.id);
    return result;
}

// Three spans share the path /p, but only the first and third carry id-1. The third must therefore
// skip the nearer middle span and take the first as its baseline, while the middle one, having no
// id, reaches the first through the path.
TEST(TimelineEntries, BaselinesFollowTheProjectIdBeforeThePath)
{
    test::StoreHarness h;
    FocusSnapshot withID = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    withID.projectID = QStringLiteral("id-1");
    withID.focusTitle = QStringLiteral("first");
    withID.goalActivities = goals(10);
    withID.openTodoTitles = QStringList{QStringLiteral("Ship it")};
    FocusSnapshot pathOnly = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    pathOnly.focusTitle = QStringLiteral("between");
    pathOnly.toolActivities = QList<FocusToolActivity>{test::tool(QStringLiteral("t1"))};
    FocusSnapshot later = withID;
    later.focusTitle = QStringLiteral("later");
    // Measured against the first span both calls are new. Measured against the middle span, which
    // already has t1, only t2 would be, so the size of 2 expected below also shows which baseline
    // was used.
    later.toolActivities = QList<FocusToolActivity>{test::tool(QStringLiteral("t1"), QStringLiteral("Read")),
                                                    test::tool(QStringLiteral("t2"), QStringLiteral("Grep"))};
    later.openTodoTitles = QStringList{QStringLiteral("ship it ")};
    later.goalActivities = goals(11);

    // Written oldest first, while the rows are expected newest first. The third span has no end,
    // which is what makes its row active.
    ASSERT_TRUE(h.database().upsertSpans({span(uuid(1), 100, 200, withID), span(uuid(2), 200, 300, pathOnly),
                                          span(uuid(3), 300, std::nullopt, later)}));
    auto &store = h.open();
    // The empty options leave the query unfiltered. The last argument is the current time, passed
    // in so that the result does not depend on the clock.
    const auto rows = store.timelineEntries(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            Date::fromReferenceSeconds(1000));
    ASSERT_EQ(ids(rows), (QStringList{uuid(3), uuid(2), uuid(1)}));

    const HistoryTimelineEntry &latest = rows[0];
    EXPECT_TRUE(latest.isActive());
    EXPECT_EQ(latest.previousFocusTitle, QStringLiteral("first")); // not "between"
    EXPECT_EQ(latest.toolActivities.size(), 2);
    EXPECT_EQ(latest.toolHighlights, (QStringList{"Read", "Grep"})); // no new tool names: the new calls'
    EXPECT_TRUE(latest.todoHighlights.isEmpty());
    // Eleven goals less the ten in the baseline leave g10, so the list holds what is new and not
    // everything the snapshot had.
    ASSERT_EQ(latest.goalActivities.size(), 1);
    EXPECT_EQ(latest.goalActivities[0].id, QStringLiteral("g10"));
    EXPECT_EQ(latest.goalDelta, 1);

    const HistoryTimelineEntry &first = rows[2];
    // The oldest span has nothing before it, so the title stays empty instead of repeating its
    // own.
    EXPECT_FALSE(first.previousFocusTitle);
    // Without a baseline all ten goals would be new, but the row holds at most eight, and
    // goalDelta counts those eight rather than the ten.
    EXPECT_EQ(first.goalActivities.size(), 8);
    EXPECT_EQ(first.goalDelta, 8);
    EXPECT_EQ(first.toolCallDelta + first.agentTodoDelta + first.gitStatusDelta + first.commitDelta
                  + first.processChangeDelta,
              0);

    // The span in between (path only) has the path key's baseline: the first span.
    EXPECT_EQ(rows[1].previousFocusTitle, QStringLiteral("first"));
    EXPECT_EQ(rows[1].toolCallDelta, 1);
}

TEST(TimelineEntries, FiltersByIntervalSourceProjectAndLimit)
{
    test::StoreHarness h;
    const FocusSnapshot p = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    FocusSnapshot codex = test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/q"));
    codex.focusSource = FocusSourceKind::codex;
    // Spans 3 and 4 have the same times, so only their ids can order them. Nothing covers 400 to
    // 500, and span 5 is open from 500 on.
    ASSERT_TRUE(h.database().upsertSpans({span(uuid(1), 100, 200, p), span(uuid(2), 200, 300, codex),
                                          span(uuid(4), 300, 400, p), span(uuid(3), 300, 400, p),
                                          span(uuid(5), 500, std::nullopt, p)}));
    auto &store = h.open();
    const Date now = Date::fromReferenceSeconds(1000);
    const auto between = [](double a, double b) {
        return DateInterval{Date::fromReferenceSeconds(a), Date::fromReferenceSeconds(b)};
    };

    // Equal starts: the greater id first.
    EXPECT_EQ(ids(store.timelineEntries(std::nullopt, std::nullopt, between(350, 360), std::nullopt, std::nullopt, now)),
              (QStringList{uuid(4), uuid(3)}));
    // Starting at the interval's end is out; ending at its start is in; an open span
    // reaches `now`.
    EXPECT_EQ(ids(store.timelineEntries(std::nullopt, std::nullopt, between(200, 300), std::nullopt, std::nullopt, now)),
              (QStringList{uuid(2), uuid(1)}));
    EXPECT_EQ(ids(store.timelineEntries(std::nullopt, std::nullopt, between(900, 950), std::nullopt, std::nullopt, now)),
              QStringList{uuid(5)});
    // With the current time at 899, open span 5 ends just short of the interval's start at 900, so
    // the query that found it above now finds nothing.
    EXPECT_TRUE(store.timelineEntries(std::nullopt, std::nullopt, between(900, 950), std::nullopt, std::nullopt,
                                      Date::fromReferenceSeconds(899))
                    .isEmpty());

    EXPECT_EQ(ids(store.timelineEntries(std::nullopt, std::nullopt, std::nullopt, QSet{FocusSourceKind::codex},
                                        std::nullopt, now)),
              QStringList{uuid(2)});
    // An empty set admits no source at all, unlike a missing one, which does not filter.
    EXPECT_TRUE(store.timelineEntries(std::nullopt, std::nullopt, std::nullopt, QSet<FocusSourceKind>{}, std::nullopt, now)
                    .isEmpty());
    // A folder below /p finds the spans of /p: numbers 1, 3, 4 and 5, but not the one at /q.
    EXPECT_EQ(store.timelineEntries(QStringLiteral("/p/sub"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, now)
                  .size(),
              4);
    // The limit keeps the newest rows and cuts through the tie at 300, where the greater id stays.
    // A limit of 0 means no rows, not unlimited ones.
    EXPECT_EQ(ids(store.timelineEntries(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2, now)),
              (QStringList{uuid(5), uuid(4)}));
    EXPECT_TRUE(store.timelineEntries(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, now).isEmpty());
}

// "M app.py +2/-0" for each listed file, in the list's order.
QStringList fileLines(const QList<FocusGitActivity> &files)
{
    QStringList lines;
    // The two-text arg fills %1 and %2 together, and the numbers then take the lowest places left,
    // %3 and %4. A missing count prints as 0, so these lines cannot tell it from a real zero.
    for (const FocusGitActivity &f : files)
        lines.append(QStringLiteral("%1 %2 +%3/-%4")
                         .arg(f.status, f.fileName)
                         .arg(f.additions.value_or(0))
                         .arg(f.deletions.value_or(0)));
    return lines;
}

// One return to a project, as Since Last Focus showed it on arrival, as History's
// timeline lists it and as the project's recent focuses list it once the user has left
// again: the same files with the same lines everywhere. A file that stays modified
// keeps its id through every edit, so only its line counts tell it was edited while away.
TEST(TimelineEntries, AReturnListsTheFilesSinceLastFocusListed)
{
    const auto file = [](const char *status, const char *name, qint64 added, qint64 removed = 0) {
        const QString s = QString::fromLatin1(status);
        const QString n = QString::fromLatin1(name);
        // The id is built from status and name, such as M|app.py, and leaves the counts out. New
        // counts keep the id, while another status would change it.
        return FocusGitActivity{s + u'|' + n, n, s, std::nullopt, added, removed, std::nullopt};
    };
    // Each listed line is the change since leaving, not the file's own counts, unless the file is
    // new. In the last case app.py goes from +5/-0 to +4/-2, so its net falls from 5 to 2 and it
    // shows as +0/-3. There lib.py is unchanged and drops out, and new.py keeps its own +1/-0.
    const struct Case {
        const char *name;
        QList<FocusGitActivity> atLeave, atReturn;
        QStringList listed;
    } cases[] = {
        {"edited more while away", {file("M", "app.py", 5)}, {file("M", "app.py", 7)}, {"M app.py +2/-0"}},
        {"left as it was", {file("M", "app.py", 5)}, {file("M", "app.py", 5)}, {}},
        {"first changed while away", {}, {file("M", "app.py", 3, 1)}, {"M app.py +3/-1"}},
        {"committed while away", {file("M", "app.py", 5)}, {}, {}},
        {"several, in the return's order",
         {file("M", "app.py", 5), file("M", "lib.py", 2)},
         {file("M", "lib.py", 2), file("M", "app.py", 4, 2), file("A", "new.py", 1)},
         {"M app.py +0/-3", "A new.py +1/-0"}},
    };
    const FocusSnapshot project = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    const FocusSnapshot elsewhere = test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/q"));
    const auto withFiles = [&project](const QList<FocusGitActivity> &files) {
        FocusSnapshot s = project;
        s.gitActivities = files;
        // The names go into changedGitFiles beside the activities, so both fields describe the
        // same files.
        for (const FocusGitActivity &f : files)
            s.changedGitFiles->append(f.fileName);
        return s;
    };
    const auto at = [](double seconds) { return Date::fromReferenceSeconds(seconds); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FocusSnapshot leave = withFiles(c.atLeave);
        const FocusSnapshot back = withFiles(c.atReturn);
        // A new store for each case, or the visits of the previous case would serve as baselines
        // for this one.
        test::StoreHarness h;
        auto &store = h.open();
        // Each call must name as its origin the snapshot the call before it moved to. The visits
        // run from 100 to 200 in the project, to 300 elsewhere, and to 400 back in the project.
        store.recordFocusChange(std::nullopt, leave, QStringLiteral("hook"), at(100));
        store.recordFocusChange(leave, elsewhere, QStringLiteral("hook"), at(200));
        const auto sinceLastFocus = store.recordFocusChange(elsewhere, back, QStringLiteral("hook"), at(300));
        store.recordFocusChange(back, elsewhere, QStringLiteral("hook"), at(400));

        ASSERT_TRUE(sinceLastFocus);
        EXPECT_EQ(fileLines(sinceLastFocus->gitActivities), c.listed);
        const auto rows = store.timelineEntries(QStringLiteral("/p"), std::nullopt, std::nullopt, std::nullopt,
                                                std::nullopt, at(500));
        // The path filter leaves out the visits to /q, so the rows are the return and, after it,
        // the first visit.
        ASSERT_EQ(rows.size(), 2);
        const auto recent = store.recentHistory(QStringLiteral("/p"), 8);
        // Recent history gives the return alone, although the limit of 8 has room for the first
        // visit too.
        ASSERT_EQ(recent.size(), 1);
        EXPECT_EQ(recent[0].id, rows[0].id);
        EXPECT_EQ(fileLines(rows[0].gitActivities), c.listed);
        EXPECT_EQ(fileLines(recent[0].gitActivities), c.listed);
        // Compares whole activities, whereas fileLines looks only at status, name and the two
        // counts.
        EXPECT_TRUE(rows[0].gitActivities == sinceLastFocus->gitActivities);
        EXPECT_TRUE(recent[0].gitActivities == sinceLastFocus->gitActivities);
        EXPECT_EQ(rows[0].gitStatusDelta, c.listed.size());
        EXPECT_EQ(rows[0].gitHighlights, sinceLastFocus->gitHighlights);
        EXPECT_EQ(recent[0].gitHighlights, sinceLastFocus->gitHighlights);
    }
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// Random histories over projects with an id and a path, a path only, or neither: each
// row's baseline (seen through its previous focus title, the baseline's end title)
// is the one a plain walk over the whole history finds, at every page size.
TEST(TimelineEntries, BaselinesMatchAWalkOverTheWholeHistory)
{
    // A fixed seed repeats the same histories on each run with the same C library, so a failure
    // can be reproduced.
    std::srand(7);
    for (int round = 0; round < 4; ++round) {
        test::StoreHarness h;
        QList<FocusSpan> spans;
        // Spans start 100 seconds apart and last 50, so they never overlap and the list's order is
        // also their order in time. The reference walk below depends on that.
        for (int i = 0; i < 300; ++i) {
            FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QString());
            const int project = std::rand() % 6;
            // Projects 3 and 4 share the paths of 0 and 1 but never get an id, and 0 and 1 get
            // theirs only about two times in three. The same path thus turns up both with and
            // without an id, which is where the choice of key matters.
            s.projectPath = project < 5 ? std::optional(QStringLiteral("/p%1").arg(project % 3)) : std::nullopt;
            if (project < 2 && std::rand() % 3 != 0)
                s.projectID = QStringLiteral("id-%1").arg(project);
            FocusSpan span = test::span(uuid(i + 1), 100.0 * i, 100.0 * i + 50, s);
            // Only the end snapshot gets this title, and it is unique to the span, so a row's
            // previous title names exactly one baseline.
            span.endSnapshot.edit().focusTitle = QStringLiteral("end %1").arg(i);
            spans.append(span);
        }
        ASSERT_TRUE(h.database().upsertSpans(spans));
        auto &store = h.open(FocusHistoryStore::Recording::readsOnly);

        // The reference: a forward walk remembering the last state under every key.
        QHash<QString, QString> latestTitleByKey;
        QHash<QString, std::optional<QString>> expected;
        for (const FocusSpan &span : spans) {
            const QStringList keys = FocusHistoryStore::relatedProjectKeys(span.startSnapshot);
            expected[span.id] = std::nullopt;
            // The first key with a remembered title wins, so the order relatedProjectKeys returns
            // decides between id and path.
            for (const QString &key : keys) {
                if (latestTitleByKey.contains(key)) {
                    expected[span.id] = latestTitleByKey[key];
                    break;
                }
            }
            // Runs after the lookup, or a span would find itself as its baseline. A span with only
            // a path updates the path's key alone, so a later span with an id still finds the last
            // one that had that id.
            for (const QString &key : keys)
                latestTitleByKey[key] = *span.endSnapshot->focusTitle;
        }
        // With a small limit the baseline of a row is often older than the page itself, so it must
        // be looked up beyond the rows returned. At 300 the page is the whole history.
        for (int limit : {1, 7, 40, 300}) {
            const auto rows = store.timelineEntries(std::nullopt, std::nullopt, std::nullopt, std::nullopt, limit,
                                                    Date::fromReferenceSeconds(1e6));
            ASSERT_EQ(rows.size(), limit);
            for (const HistoryTimelineEntry &row : rows)
                ASSERT_EQ(row.previousFocusTitle, expected[row.id]) << row.id.toStdString() << " limit " << limit;
        }
    }
}

} // namespace
} // namespace qm
