/*
 * Checks the pure rules that FocusHistoryStore uses to compare snapshots, map paths to projects,
 * cut spans at day borders and find new activity. Two builders at the top make snapshots with just
 * the fields a rule looks at. Most tests then run a table of inputs and expected answers through
 * the static functions, so no database or writer takes part. The cases share no state, apart from
 * the time zone that the day test sets for its own scope.
 */
#include "history_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

FocusSnapshot project(std::optional<QString> id, std::optional<QString> path)
{
    FocusSnapshot s;
    s.projectID = std::move(id);
    s.projectPath = std::move(path);
    return s;
}

// No project id is set, so the project of such a snapshot is told by its path alone. The default
// path is the same for each call: two targets belong to one project unless a case passes other
// paths.
FocusSnapshot target(FocusSourceKind source, std::optional<QString> identifier, std::optional<QString> pane,
                     const QString &path = QStringLiteral("/p"))
{
    FocusSnapshot s = project(std::nullopt, path);
    s.focusSource = source;
    s.focusIdentifier = std::move(identifier);
    s.paneID = std::move(pane);
    return s;
}

TEST(FocusSnapshotMatching, SameTrackedProjectPrefersIdsOverPaths)
{
    struct Case {
        FocusSnapshot a, b;
        bool expected;
    };
    // Ids are trimmed first, so " p1 " equals "p1" although the paths differ, and two different
    // ids separate equal paths. When one side has no id, the cleaned paths decide: "/p/./x/"
    // becomes "/p/x". A blank id counts as none and an empty path as no path, so the fourth pair
    // matches, while a path against no path does not.
    const Case cases[] = {
        {project(QStringLiteral(" p1 "), QStringLiteral("/x")), project(QStringLiteral("p1"), QStringLiteral("/y")), true},
        {project(QStringLiteral("p1"), QStringLiteral("/x")), project(QStringLiteral("p2"), QStringLiteral("/x")), false},
        {project(QStringLiteral("p1"), QStringLiteral("/p/./x/")), project(std::nullopt, QStringLiteral("/p/x")), true},
        {project(QStringLiteral("  "), std::nullopt), project(std::nullopt, QStringLiteral("")), true},
        {project(std::nullopt, QStringLiteral("/p")), project(std::nullopt, std::nullopt), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FocusHistoryStore::sameTrackedProject(c.a, c.b), c.expected)
            << c.a.projectPath.value_or("-").toStdString() << " / " << c.b.projectPath.value_or("-").toStdString();
}

TEST(FocusSnapshotMatching, ActiveSpanAndFocusTarget)
{
    using K = FocusSourceKind;
    const QString p1 = QStringLiteral("%1");
    // The two answers are kept apart because they can differ: falling back to the project is
    // enough for the same active span, but not for the same focus target. The fourth case is the
    // one that shows it.
    struct Case {
        FocusSnapshot a, b;
        bool sameActiveSpan, sameFocusTarget;
    };
    const Case cases[] = {
        // The identifier decides first, even with equal pane ids.
        {target(K::tmux, QStringLiteral("x"), p1), target(K::tmux, QStringLiteral("y"), p1), false, false},
        // Different sources: equal pane ids make the same span.
        {target(K::tmux, QStringLiteral("x"), p1), target(K::codex, QStringLiteral("y"), p1), true, true},
        // Different sources, identifiers on both, no pane: different.
        {target(K::codex, QStringLiteral("x"), std::nullopt), target(K::t3Code, QStringLiteral("x"), std::nullopt),
         false, false},
        // An identifier missing: the project decides the span, but it is no focus target.
        {target(K::tmux, std::nullopt, std::nullopt), target(K::tmux, QStringLiteral("x"), std::nullopt), true, false},
        {target(K::tmux, std::nullopt, std::nullopt, QStringLiteral("/a")),
         target(K::tmux, std::nullopt, std::nullopt, QStringLiteral("/b")), false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FocusHistoryStore::sameActiveSpan(c.a, c.b), c.sameActiveSpan);
        EXPECT_EQ(FocusHistoryStore::sameFocusTarget(c.a, c.b), c.sameFocusTarget);
    }
}

TEST(FocusSnapshotMatching, ResolvesRequestedPathsOntoTrackedProjects)
{
    struct Case {
        std::optional<QString> path;
        QStringList available;
        std::optional<QString> expected;
    };
    // Of the projects that contain the path, the deepest wins: "/work/app/src" lies in both and
    // goes to "/work/app". A path above the projects goes to the first one listed here.
    // Containment goes by whole path components, so "/work/appx" is not inside "/work/app" and
    // comes back as it was asked for. A closing slash does not matter, and no path gives no
    // result.
    const Case cases[] = {
        {QStringLiteral("/work/app/src"), {"/work", "/work/app"}, QStringLiteral("/work/app")},
        {QStringLiteral("/work"), {"/work/app", "/work/api"}, QStringLiteral("/work/app")},
        {QStringLiteral("/work/appx"), {"/work/app"}, QStringLiteral("/work/appx")},
        {QStringLiteral("/work/app/"), {"/work", "/work/app"}, QStringLiteral("/work/app")},
        {std::nullopt, {"/work"}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FocusHistoryStore::resolveTrackedProjectPath(c.path, c.available), c.expected);
}

TEST(FocusSnapshotMatching, MatchesTrackedProjectAndProjectKeys)
{
    const FocusSnapshot pathless = project(std::nullopt, std::nullopt);
    // With neither id nor path on either side the two match; a requested path does not match a
    // snapshot that has none.
    EXPECT_TRUE(FocusHistoryStore::matchesTrackedProject(pathless, std::nullopt, std::nullopt));
    EXPECT_FALSE(FocusHistoryStore::matchesTrackedProject(pathless, std::nullopt, QStringLiteral("/p")));
    const FocusSnapshot withID = project(QStringLiteral(" id1 "), QStringLiteral("/elsewhere"));
    EXPECT_TRUE(FocusHistoryStore::matchesTrackedProject(withID, QStringLiteral("id1"), QStringLiteral("/p")));
    EXPECT_FALSE(FocusHistoryStore::matchesTrackedProject(withID, QStringLiteral("id2"), QStringLiteral("/p")));
    // An equal path is enough here even though the ids differ. This is looser than
    // sameTrackedProject, where two different ids end the comparison.
    EXPECT_TRUE(FocusHistoryStore::matchesTrackedProject(withID, QStringLiteral("id2"), QStringLiteral("/elsewhere")));

    EXPECT_EQ(FocusHistoryStore::relatedProjectKeys(pathless), QStringList{QStringLiteral("unknown")});
    // Both keys are given, the id first, each in its cleaned form: " i " is trimmed and "/a/../b"
    // becomes "/b". A snapshot with neither gets the single key "unknown", so the list is not
    // empty.
    EXPECT_EQ(FocusHistoryStore::relatedProjectKeys(project(QStringLiteral(" i "), QStringLiteral("/a/../b"))),
              (QStringList{QStringLiteral("id:i"), QStringLiteral("path:/b")}));
}

TEST(FocusSnapshotMatching, OverlapWithADay)
{
    // Days are cut at local midnight, so the zone is fixed for the test; otherwise the dates would
    // depend on the machine that runs it.
    test::ScopedTimeZone zone("Asia/Tokyo");
    const DateInterval firstDay{test::localDate(2026, 3, 14), test::localDate(2026, 3, 15)};
    const DateInterval secondDay{test::localDate(2026, 3, 15), test::localDate(2026, 3, 16)};
    const Date start = test::localDate(2026, 3, 14, 23, 30);
    const Date end = test::localDate(2026, 3, 15, 0, 45);
    // The span runs over midnight: 23:30 to 24:00 gives 30 minutes, 1800 seconds, to the first
    // day, and 0:00 to 0:45 gives 2700 to the second. A span that starts after the day has ended
    // gives 0, not a negative length.
    EXPECT_EQ(FocusHistoryStore::overlapDuration(start, end, firstDay), 1800);
    EXPECT_EQ(FocusHistoryStore::overlapDuration(start, end, secondDay), 2700);
    EXPECT_EQ(FocusHistoryStore::overlapDuration(end, end.addingSeconds(60), firstDay), 0);
    EXPECT_EQ(FocusHistoryStore::dayKey(start), QStringLiteral("2026-03-14"));
}

TEST(FocusSnapshotMatching, ActivityDiffsKeepTheCurrentOrderUpToTheLimit)
{
    const auto tools = [](std::initializer_list<const char *> ids) {
        QList<FocusToolActivity> list;
        for (const char *id : ids)
            list.append(test::tool(QString::fromUtf8(id)));
        return list;
    };
    const auto idsOf = [](const QList<FocusToolActivity> &list) {
        QStringList ids;
        for (const auto &item : list)
            ids.append(item.id);
        return ids;
    };
    // "a" and "b" were there before and drop out. What is left keeps its order in the current
    // list, and the repeated "d" is not merged.
    EXPECT_EQ(idsOf(FocusHistoryStore::toolActivityDiff(tools({"d", "a", "c", "d", "b"}), tools({"a", "b"}), 12)),
              (QStringList{"d", "c", "d"}));
    // Without an earlier list everything counts as new, so only the limit of 2 cuts "c" off.
    // Without a current list there is nothing to report.
    EXPECT_EQ(idsOf(FocusHistoryStore::toolActivityDiff(tools({"a", "b", "c"}), std::nullopt, 2)), (QStringList{"a", "b"}));
    EXPECT_TRUE(FocusHistoryStore::toolActivityDiff(std::nullopt, tools({"a"}), 12).isEmpty());

    const QList<FocusProcessActivity> then{{"1|vite", "vite", "vite"}, {"2|node", "node", "node"}};
    const QList<FocusProcessActivity> now{{"2|node", "node", "node"}, {"3|cargo", "cargo", "cargo"}};
    // The difference goes one way: it names what the first list has and the second lacks. Swapping
    // the lists therefore gives the process that has gone, "1|vite", instead of the one that came,
    // "3|cargo".
    EXPECT_EQ(FocusHistoryStore::processActivityDiff(now, then, 8), QList<FocusProcessActivity>{now[1]});
    EXPECT_EQ(FocusHistoryStore::processActivityDiff(then, now, 8), QList<FocusProcessActivity>{then[0]});
}

} // namespace
} // namespace qm
