/*
 * Checks the focus summaries a store gives for a list of panes. Each test seeds spans through the
 * harness's database, opens the store after that and compares the order and content of the
 * returned rows. `pane` describes a pane as it is listed now and `at` a pane as a span recorded
 * it, so a test can let the two agree by id or by coordinates alone.
 */
#include "history_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::span;
using test::uuid;

SessionPaneEntry pane(const QString &paneID, const QString &session, const QString &window, const QString &index)
{
    return {session, window, index, paneID, QStringLiteral("/p"), QStringLiteral("claude"), DetectedBinary::claudeCode};
}

FocusSnapshot at(const QString &paneID, const QString &session, const QString &window, const QString &index,
                 const QString &path)
{
    FocusSnapshot s = test::paneSnapshot(paneID, path, session);
    s.windowIndex = window;
    s.paneIndex = index;
    return s;
}

QStringList paneIDs(const QList<SessionFocusSummary> &summaries)
{
    QStringList ids;
    for (const auto &s : summaries)
        ids.append(s.paneID);
    return ids;
}

TEST(SessionFocusSummaries, EachPaneGetsItsLatestSpanAndTheChangesOfItsLastReturn)
{
    test::StoreHarness h;
    FocusSnapshot first = at("%1", "main", "0", "0", "/p");
    FocusSnapshot returned = at("%1", "main", "0", "0", "/p");
    returned.recentToolNames = QStringList{QStringLiteral("Bash")};
    returned.processActivities = QList<FocusProcessActivity>{{"7|vite", "vite", "vite"}};
    // %5 was known as %3 before the tmux server restarted.
    ASSERT_TRUE(h.database().upsertSpans({
        span(uuid(1), 100, 200, first),
        span(uuid(2), 200, 300, at("%3", "work", "1", "2", "/q")),
        span(uuid(3), 300, 400, at("%4", "solo", "0", "0", "/r")),
        span(uuid(4), 500, std::nullopt, returned),
    }));
    auto &store = h.open();

    const auto summaries = store.recentSessionSummaries(
        {pane("%9", "main", "10", "0"), pane("%5", "work", "1", "2"), pane("%1", "main", "0", "0"),
         pane("%4", "solo", "0", "0"), pane("%8", "main", "2", "0"), pane("%7", "main", "1", "0")},
        24);
    // Focused panes come first, latest start first: 500, 300, 200. Those never focused follow by
    // their coordinates, compared as text, so window 10 stands between 1 and 2.
    EXPECT_EQ(paneIDs(summaries), (QStringList{"%1", "%4", "%5", "%7", "%9", "%8"}));

    const SessionFocusSummary &focused = summaries[0];
    EXPECT_EQ(focused.lastFocusedAt, Date::fromReferenceSeconds(500));
    EXPECT_FALSE(focused.lastUnfocusedAt);
    // From the first span's end at 200 to the return at 500.
    EXPECT_EQ(focused.timeAway, 300);
    // Bash and vite are set on the snapshot of the second span alone, so both count as new since
    // the first.
    EXPECT_EQ(focused.toolHighlights, QStringList{QStringLiteral("Bash")});
    EXPECT_EQ(focused.processChangeDelta, 1);
    EXPECT_EQ(focused.detectedBinary, DetectedBinary::claudeCode);

    const SessionFocusSummary &once = summaries[1]; // its project was focused once
    EXPECT_EQ(once.lastUnfocusedAt, Date::fromReferenceSeconds(400));
    // With no earlier span there is no gap to measure, which is told apart from a gap of 0.
    EXPECT_FALSE(once.timeAway);
    EXPECT_EQ(once.toolCallDelta, 0);

    EXPECT_EQ(summaries[2].lastFocusedAt, Date::fromReferenceSeconds(200)); // matched by coordinates
    // %8 matches no span by id or coordinates; it still gets a row, only without times.
    const SessionFocusSummary &unknown = summaries[5];
    EXPECT_FALSE(unknown.lastFocusedAt || unknown.timeAway);
    EXPECT_TRUE(unknown.gitHighlights.isEmpty());

    EXPECT_EQ(paneIDs(store.recentSessionSummaries({pane("%1", "main", "0", "0"), pane("%4", "solo", "0", "0")}, 1)),
              QStringList{"%1"});
    // A limit of 0 gives nothing, even for a pane that has spans.
    EXPECT_TRUE(store.recentSessionSummaries({pane("%1", "main", "0", "0")}, 0).isEmpty());
    EXPECT_TRUE(store.recentSessionSummaries({}, 24).isEmpty());
}

TEST(SessionFocusSummaries, EqualFocusTimesKeepTheGivenOrder)
{
    test::StoreHarness h;
    ASSERT_TRUE(h.database().upsertSpans({span(uuid(1), 100, 200, at("%1", "s", "0", "0", "/p")),
                                          span(uuid(2), 100, 200, at("%2", "s", "0", "1", "/p"))}));
    auto &store = h.open();
    // Sorting by coordinates would put %1 first, as its pane index 0 is below 1; a tie in focus
    // time must leave the order of the argument.
    EXPECT_EQ(paneIDs(store.recentSessionSummaries({pane("%2", "s", "0", "1"), pane("%1", "s", "0", "0")}, 24)),
              (QStringList{"%2", "%1"}));
}

} // namespace
} // namespace qm
