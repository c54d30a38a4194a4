/*
 * Checks what is reported as changed in a project between two visits to it: first by comparing a
 * current snapshot with an earlier span directly, then through a store that finds the earlier span
 * by project or by id. The direct tests call static functions of the store and need no database;
 * the others write spans through `storeWith` or rely on its order, spans first and store second.
 * Deltas and highlights follow from the two snapshots compared, and the idle state follows from
 * the resulting summary.
 */
#include "history_test_support.h"

#include "history/since_last_focus_texts.h"

#include <limits>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::span;
using test::uuid;

// Opens the store only once the spans are stored. The reference it hands on comes from the harness
// `h`, so keep that alive while using it.
FocusHistoryStore &storeWith(test::StoreHarness &h, const QList<FocusSpan> &spans)
{
    EXPECT_TRUE(h.database().upsertSpans(spans));
    return h.open();
}

FocusSnapshot projectSnapshot(const QString &path, const QString &pane = QStringLiteral("%1"))
{
    return test::paneSnapshot(pane, path);
}

QList<FocusToolActivity> tools(int from, int count)
{
    QList<FocusToolActivity> list;
    for (int i = from; i < from + count; ++i)
        list.append(test::tool(QStringLiteral("t%1").arg(i), QStringLiteral("Tool%1").arg(i)));
    return list;
}

TEST(SinceLastFocusSummary, ComparesWithTheEarlierSpansLastState)
{
    FocusSnapshot before = projectSnapshot(QStringLiteral("/p"));
    before.toolActivities = tools(0, 5);
    before.recentToolNames = QStringList{QStringLiteral("Edit")};
    before.openTodoTitles = QStringList{QStringLiteral("Write tests")};
    before.processActivities = QList<FocusProcessActivity>{{"1|vite", "vite", "vite"}, {"2|node", "node", "node"}};
    before.sessionName = QStringLiteral("old");

    FocusSnapshot now = projectSnapshot(QStringLiteral("/p"), QStringLiteral("%9"));
    now.toolActivities = tools(0, 25); // 20 new ones
    now.recentToolNames = QStringList{QStringLiteral(" edit "), QStringLiteral("Bash")};
    now.openTodoTitles = QStringList{QStringLiteral("write tests ")};
    // Process 2 is in both snapshots; 1 has gone and 3 has come, which makes the delta 2.
    now.processActivities = QList<FocusProcessActivity>{{"2|node", "node", "node"}, {"3|cargo", "cargo", "cargo"}};

    FocusSpan earlier = span(uuid(1), 100, 200, before);
    const auto s = FocusHistoryStore::summary(now, earlier, Date::fromReferenceSeconds(260), std::nullopt);
    // The 20 new tools are t5 to t24; the list holds 12 of them, beginning with the first, and the
    // delta gives 12 as well, not 20.
    EXPECT_EQ(s.toolActivities.size(), 12);
    EXPECT_EQ(s.toolActivities.first().id, QStringLiteral("t5"));
    EXPECT_EQ(s.toolCallDelta, 12);
    EXPECT_EQ(s.toolHighlights, QStringList{QStringLiteral("Bash")});
    EXPECT_TRUE(s.todoHighlights.isEmpty());
    EXPECT_EQ(s.agentTodoDelta, 0);
    ASSERT_EQ(s.processStarted.size(), 1);
    EXPECT_EQ(s.processStarted[0].id, QStringLiteral("3|cargo"));
    ASSERT_EQ(s.processStopped.size(), 1);
    EXPECT_EQ(s.processStopped[0].id, QStringLiteral("1|vite"));
    EXPECT_EQ(s.processChangeDelta, 2);
    EXPECT_EQ(s.timeAway, 60);
    EXPECT_EQ(s.previousSessionName, QStringLiteral("old"));
    EXPECT_EQ(s.paneID, QStringLiteral("%9"));

    // Without an end snapshot the start snapshot is the baseline; a clock that went
    // backwards gives no negative time away.
    earlier.endSnapshot.reset();
    const auto backwards = FocusHistoryStore::summary(now, earlier, Date::fromReferenceSeconds(150), std::nullopt);
    EXPECT_EQ(backwards.timeAway, 0);
    EXPECT_EQ(backwards.toolCallDelta, 12);
    // A span without an end has no moment from which to measure, so the time is absent and not 0.
    earlier.endedAt.reset();
    EXPECT_FALSE(FocusHistoryStore::summary(now, earlier, Date(), std::nullopt).timeAway);
}

TEST(SinceLastFocusSummary, HighlightsFallBackToTheNamesOfNewActivities)
{
    const QStringList fallback{"Read", "Grep", "Glob", "Task"};
    struct Case {
        std::optional<QStringList> current, baseline;
        QStringList fallback, expected;
    };
    // The limit of 3 in the call cuts each result. Case 1 keeps what is new after trimming and
    // ignoring case; case 2 has nothing new and takes the first three fallback names; case 4 has
    // no baseline, so all names count as new, the repeated one too, and c is cut off.
    const Case cases[] = {
        {QStringList{" edit ", "Bash"}, QStringList{"Edit"}, fallback, {"Bash"}},
        {QStringList{"Edit"}, QStringList{"edit"}, fallback, {"Read", "Grep", "Glob"}},
        {QStringList{"Edit"}, QStringList{"Edit"}, {}, {}},
        {QStringList{"a", "a", "b", "c"}, std::nullopt, {}, {"a", "a", "b"}},
        {std::nullopt, QStringList{"x"}, {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FocusHistoryStore::highlightValues(c.current, c.baseline, c.fallback, 3), c.expected);
}

// A file that stays modified keeps its status line, so its id, through every edit: what
// moved is its line counts. Only the file of each case changes between the snapshots.
TEST(SinceLastFocusSummary, AFileStillChangedCountsWhenItsLineCountsMoved)
{
    const auto file = [](const QString &status, std::optional<qint64> added, std::optional<qint64> removed,
                         const QString &name = QStringLiteral("app.py")) {
        return FocusGitActivity{status + u'|' + name, name, status, std::nullopt, added, removed, std::nullopt};
    };
    const QString m = QStringLiteral("M");
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    struct Lines {
        std::optional<qint64> added, removed;
        bool operator==(const Lines &) const = default;
    };
    // An added line that goes again counts as removed, and a removed line that comes back as
    // added. From 5 added and 1 removed to 4 and 3, one line was taken out and two more removed: 0
    // and 3. In the last case both moves give the largest value for removed, and their sum is held
    // there instead of overflowing.
    const struct Case {
        const char *name;
        FocusGitActivity before, after;
        std::optional<Lines> counted;
    } cases[] = {
        {"two lines appended", file(m, 5, 0), file(m, 7, 0), Lines{2, 0}},
        {"two more lines removed", file(m, 5, 1), file(m, 5, 3), Lines{0, 2}},
        {"two added lines taken out again", file(m, 7, 0), file(m, 5, 0), Lines{0, 2}},
        {"two removed lines put back", file(m, 3, 4), file(m, 3, 2), Lines{2, 0}},
        {"one added line taken out, two more removed", file(m, 5, 1), file(m, 4, 3), Lines{0, 3}},
        {"counts as they were", file(m, 5, 1), file(m, 5, 1), std::nullopt},
        {"no counts either time", file(m, {}, {}), file(m, {}, {}), std::nullopt},
        {"no counts before: nothing to compare", file(m, {}, {}), file(m, 5, 0), std::nullopt},
        {"a new status line counts whole", file(QStringLiteral("??"), {}, {}), file(QStringLiteral("A"), 5, 0),
         Lines{5, 0}},
        {"a stored count below zero read as zero", file(m, -9, max), file(m, 0, max), std::nullopt},
        {"a sum beyond 64 bits stays at the largest", file(m, max, 0), file(m, 0, max), Lines{0, max}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FocusSnapshot before = projectSnapshot(QStringLiteral("/p"));
        before.changedGitFiles = QStringList{QStringLiteral("app.py"), QStringLiteral("lib.py")};
        // A second file that is equal both times, so a count of 1 also shows that it was left out.
        const FocusGitActivity untouched = file(m, 2, 0, QStringLiteral("lib.py"));
        before.gitActivities = QList<FocusGitActivity>{c.before, untouched};
        FocusSnapshot after = before;
        after.gitActivities = QList<FocusGitActivity>{c.after, untouched};
        const FocusSpan earlier = span(uuid(1), 100, 200, before);
        const FocusSpan later = span(uuid(2), 300, 400, after);

        const auto s = FocusHistoryStore::summary(after, earlier, Date::fromReferenceSeconds(260), std::nullopt);
        const auto e = FocusHistoryStore::historyEntry(later, earlier);
        // The summary for now and the entry in the history must find the same changes from the
        // same two states.
        EXPECT_EQ(s.gitActivities, e.gitActivities);
        EXPECT_EQ(s.gitStatusDelta, c.counted ? 1 : 0);
        EXPECT_EQ(sinceLastFocusIsIdle(s), !c.counted);
        if (!c.counted) {
            EXPECT_TRUE(s.gitActivities.isEmpty());
            continue;
        }
        ASSERT_EQ(s.gitActivities.size(), 1);
        const FocusGitActivity &counted = s.gitActivities.first();
        EXPECT_EQ(counted.id, c.after.id);
        EXPECT_EQ((Lines{counted.additions, counted.deletions}), *c.counted);
        // `changedGitFiles` is the same in both snapshots, so the name can only come from the file
        // that moved.
        EXPECT_EQ(s.gitHighlights, QStringList{QStringLiteral("app.py")});
    }
}

TEST(SinceLastFocusSummary, AgainstAChosenSpanOnlyWhileTheSameProjectIsFocused)
{
    test::StoreHarness h;
    const FocusSnapshot p = projectSnapshot(QStringLiteral("/p"));
    const FocusSnapshot q = projectSnapshot(QStringLiteral("/q"), QStringLiteral("%2"));
    auto &store = storeWith(h, {span(uuid(1), 100, 200, p), span(uuid(2), 300, 400, q), span(uuid(3), 500, std::nullopt, p)});
    const Date now = Date::fromReferenceSeconds(600);

    // The id is passed in lower case to show that its case does not matter.
    const auto chosen = store.summary(uuid(1).toLower(), now);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->lastFocusedAt, Date::fromReferenceSeconds(100));
    EXPECT_EQ(chosen->currentFocusedAt, Date::fromReferenceSeconds(500));
    // From the chosen span's end at 200 to `now` at 600, not to the return at 500.
    EXPECT_EQ(chosen->timeAway, 400);
    EXPECT_FALSE(store.summary(uuid(2), now)); // another project
    EXPECT_FALSE(store.summary(uuid(3), now)); // the open span itself
    EXPECT_FALSE(store.summary(uuid(8), now)); // unknown

    // Ends the focus on /p, after which even the id that worked above gives nothing.
    store.suspendActiveFocus(now, QStringLiteral("user_idle"));
    EXPECT_FALSE(store.summary(uuid(1), now)); // nothing focused
}

TEST(SinceLastFocusHistory, RecentReturnsChainNewestFirst)
{
    test::StoreHarness h;
    const FocusSnapshot p = projectSnapshot(QStringLiteral("/p"));
    const FocusSnapshot q = projectSnapshot(QStringLiteral("/q"), QStringLiteral("%2"));
    auto &store = storeWith(h, {span(uuid(1), 100, 200, p), span(uuid(2), 200, 300, q), span(uuid(3), 300, 400, p),
                                span(uuid(4), 400, 500, q), span(uuid(5), 500, 600, p, QStringLiteral("user_active")),
                                span(uuid(6), 600, std::nullopt, q)});
    // Three spans of /p make two returns: the first visit has nothing before it, and those of /q
    // are passed over. The slash at the end of the path does not matter.
    const auto entries = store.recentHistory(QStringLiteral("/p/"), 8);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].id, uuid(5));
    EXPECT_EQ(entries[0].enteredBecause, QStringLiteral("user_active"));
    // Taken from span 3, the visit to /p before, not from span 4 of /q that ended at 500.
    EXPECT_EQ(entries[0].previousUnfocusedAt, Date::fromReferenceSeconds(400));
    EXPECT_EQ(entries[0].timeAway, 100);
    EXPECT_EQ(entries[1].id, uuid(3));
    EXPECT_EQ(store.recentHistory(QStringLiteral("/p"), 1).size(), 1);
    EXPECT_TRUE(store.recentHistory(std::nullopt, 8).isEmpty());
    EXPECT_TRUE(store.recentHistory(QStringLiteral("/never"), 8).isEmpty());

    test::StoreHarness once;
    EXPECT_TRUE(storeWith(once, {span(uuid(1), 100, 200, p)}).recentHistory(QStringLiteral("/p"), 8).isEmpty());
}

TEST(SinceLastFocusHistory, TheProjectIdFileJoinsFoldersOfOneProject)
{
    test::StoreHarness h;
    const QString worktree = test::makeTempFolder(QStringLiteral("worktree"));
    // The spaces and the line break around the id must not keep it from matching the recorded one.
    test::writeFile(worktree + QStringLiteral("/.quillmarsh/project-id"), "  shared-id\n");
    FocusSnapshot main = projectSnapshot(QStringLiteral("/repos/main"));
    main.projectID = QStringLiteral("shared-id");
    auto &store = storeWith(h, {span(uuid(1), 100, 200, main)});

    // This snapshot is given no project id and its path differs, so only the id in the folder's
    // file can link it to the span.
    const auto summary =
        store.latestSummary(projectSnapshot(worktree), Date::fromReferenceSeconds(300), std::nullopt);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->lastFocusedAt, Date::fromReferenceSeconds(100));
    EXPECT_FALSE(store.latestSummary(projectSnapshot(QStringLiteral("/other")), Date(), std::nullopt));
}

} // namespace
} // namespace qm
