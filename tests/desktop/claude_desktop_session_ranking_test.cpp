/*
 * Checks how Claude Desktop sessions are scored and ordered to find the one the user is most
 * likely in. A session file record, the local storage hints, the running paths and the worktree
 * leases each add or take away points, and ties go by time. Selected folders that no session
 * covers enter the ranking as candidates of their own. Path matching underlies the folder and
 * running weights, so it is tested last on its own.
 */
#include "desktop/claudedesktop/claude_desktop_session_ranking.h"

#include "support/test_files.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Recency points are kept out of the way: the distant past is worth nothing.
ClaudeDesktopSessionRecord record(const QString &id, const QString &cwd,
                                  Date activityAt = Date::distantPast())
{
    // The one time given serves as both activity and file time. A test that needs them apart sets
    // modifiedAt afterwards.
    ClaudeDesktopWindowContext context;
    context.sessionID = id;
    context.cwd = cwd;
    return {QStringLiteral("/sessions/") + id + QStringLiteral(".json"), context, activityAt, activityAt};
}

// The order is mentioned, CLI, current, selected. The file time stays unset, so a test that needs
// it assigns latestModifiedAt itself.
ActiveLocalStorageHints hints(QSet<QString> local, QSet<QString> cli, QSet<QString> current, QStringList selected)
{
    ActiveLocalStorageHints h;
    h.localSessionIDs = std::move(local);
    h.cliSessionIDs = std::move(cli);
    h.currentSessionIDs = std::move(current);
    h.selectedFolders = std::move(selected);
    return h;
}

TEST(ClaudeDesktopSessionRanking, EachKindOfEvidenceAddsItsWeight)
{
    const QString s = QStringLiteral("local_s");
    // The lease is empty, so its 60 points come from its presence alone and no path of it can
    // match anything.
    const QHash<QString, GitWorktreeLease> lease{{s, GitWorktreeLease{}}};
    const QHash<QString, GitWorktreeLease> none;
    struct Case {
        const char *name;
        ActiveLocalStorageHints hints;
        QStringList running;
        QHash<QString, GitWorktreeLease> leases;
        qint64 score;
    };
    // Each row isolates one weight for a session in "/work/app". A match with the first running
    // path is worth 420, with a later one 160. The penalty of 180 needs a mention in local storage
    // and falls away when the session's folder is running.
    const Case cases[] = {
        {"nothing", {}, {}, none, 0},
        {"current", hints({}, {}, {s}, {}), {}, none, 1000},
        {"mentioned", hints({s}, {}, {}, {}), {}, none, 80},
        {"mentioned as cli", hints({}, {s}, {}, {}), {}, none, 80},
        {"leased worktree", {}, {}, lease, 60},
        {"first running path", {}, {"/work/app", "/work/other"}, none, 420},
        {"later running path", {}, {"/work/other", "/work/app"}, none, 160},
        {"selected folder", hints({}, {}, {}, {"/work/app"}), {}, none, 220},
        // Known to Claude Desktop, outside every selected folder: -180, once.
        {"outside selected folders", hints({s}, {s}, {}, {"/elsewhere"}), {}, none, 80 + 80 - 180},
        {"outside but running", hints({s}, {}, {}, {"/elsewhere"}), {"/work/app"}, none, 80 + 420},
        {"outside, not mentioned", hints({}, {}, {}, {"/elsewhere"}), {}, none, 0},
    };
    for (const Case &c : cases) {
        const auto candidate = scoredClaudeDesktopSession(record(s, QStringLiteral("/work/app")), c.hints, c.running, c.leases);
        EXPECT_EQ(candidate.score, c.score) << c.name;
    }
}

TEST(ClaudeDesktopSessionRanking, RecencyIsOnePointPerBillionSecondsUpToTwenty)
{
    struct Case {
        double secondsSince1970;
        qint64 points;
    };
    // The points are whole billions of seconds, held between 0 and 20: 2e9 - 1 still gives 1, and
    // 2.5e10 would give 25 but stops at 20.
    const Case cases[] = {{-5, 0}, {0, 0}, {999999999, 0}, {1e9, 1}, {1.7e9, 1}, {2e9 - 1, 1}, {2e9, 2}, {2.5e10, 20}};
    for (const Case &c : cases)
        EXPECT_EQ(claudeDesktopRecencyPoints(Date::fromSecondsSince1970(c.secondsSince1970)), c.points)
            << c.secondsSince1970;
    // The record() helper relies on this: its default time must not add to a score.
    EXPECT_EQ(claudeDesktopRecencyPoints(Date::distantPast()), 0);
}

TEST(ClaudeDesktopSessionRanking, AnUncoveredFolderBecomesACandidateOfItsOwn)
{
    ActiveLocalStorageHints h = hints({}, {}, {}, {"/Users/me/site"});
    // A folder has no session file to date it, so its candidate takes the time of the local
    // storage hints.
    h.latestModifiedAt = Date::fromSecondsSince1970(1.7e9);

    // With no session at all, the selected folder itself is offered, titled after its last part
    // and used as both working and origin folder.
    const auto alone = rankClaudeDesktopSessions({}, h, {}, {});
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(alone[0].score, 260);
    EXPECT_EQ(alone[0].context.title, QStringLiteral("site"));
    EXPECT_EQ(alone[0].context.cwd, QStringLiteral("/Users/me/site"));
    EXPECT_EQ(alone[0].context.originCwd, QStringLiteral("/Users/me/site"));
    EXPECT_EQ(alone[0].activityAt, *h.latestModifiedAt);

    // A session inside the folder covers it.
    const auto covered = rankClaudeDesktopSessions({record("local_a", "/Users/me/site/web")}, h, {}, {});
    ASSERT_EQ(covered.size(), 1);
    EXPECT_EQ(covered[0].context.sessionID, QStringLiteral("local_a"));
    // The folder no longer has a candidate, and the session gets the 220 points of a selected
    // folder instead.
    EXPECT_EQ(covered[0].score, 220);
}

TEST(ClaudeDesktopSessionRanking, ACurrentSessionOutranksEveryOtherEvidence)
{
    // The weakest current session (mentioned, outside the selected folders) against the
    // strongest other one (every other weight, newest possible activity).
    const QString current = QStringLiteral("local_current");
    const QString strong = QStringLiteral("local_strong");
    // The current session gets 1000 + 80 - 180 = 900. The other gets 80 + 80 for its mentions, 60
    // for the lease, 420 for the first running path, 220 for the selected folder and 20 for
    // recency, 880 in all. Only 20 points separate them, so raising any weight can break this
    // order.
    ActiveLocalStorageHints h = hints({current, strong}, {strong}, {current}, {"/work/app"});
    const QHash<QString, GitWorktreeLease> leases{{strong, GitWorktreeLease{}}};
    // The stronger rival comes first, so the expected order can't simply be the input order.
    const QList<ClaudeDesktopSessionRecord> records{
        record(strong, QStringLiteral("/work/app"), Date::fromSecondsSince1970(3e10)),
        record(current, QStringLiteral("/elsewhere")),
    };
    const auto ranked = rankClaudeDesktopSessions(records, h, {"/work/app"}, leases);
    ASSERT_EQ(ranked.size(), 2);
    EXPECT_EQ(ranked[0].context.sessionID, current);
    EXPECT_EQ(ranked[0].score, 900);
    EXPECT_EQ(ranked[1].score, 880);
}

TEST(ClaudeDesktopSessionRanking, EqualScoresGoByActivityThenFileTime)
{
    // Times this close to 1970 give no recency points, so all three scores are 0 and only the tie
    // rules decide.
    auto at = [](double s) { return Date::fromSecondsSince1970(s); };
    ClaudeDesktopSessionRecord older = record("local_old", "/a", at(100));
    ClaudeDesktopSessionRecord newer = record("local_new", "/b", at(200));
    ClaudeDesktopSessionRecord sameTimeLaterFile = record("local_file", "/c", at(100));
    // Activity equals that of local_old, and the later file time alone puts this session before
    // it.
    sameTimeLaterFile.modifiedAt = at(300);
    const auto ranked = rankClaudeDesktopSessions({older, newer, sameTimeLaterFile}, {}, {}, {});
    QStringList order;
    for (const auto &candidate : ranked)
        order.append(*candidate.context.sessionID);
    EXPECT_EQ(order, (QStringList{"local_new", "local_file", "local_old"}));
}

TEST(ClaudeDesktopSessionRanking, ALeaseFillsOnlyWhatTheSessionFileLeftOut)
{
    ClaudeDesktopSessionRecord r = record("local_w", QString());
    // An empty string would still be a value. Resetting makes the folder absent, as in a session
    // file that names none.
    r.context.cwd.reset();
    r.context.worktreeName = QStringLiteral("given-name");
    const QHash<QString, GitWorktreeLease> leases{
        {"local_w", GitWorktreeLease{"lease-name", "/work/app/.claude/worktrees/x", "/work/app"}}};
    const auto candidate = scoredClaudeDesktopSession(r, hints({}, {}, {}, {"/work/app"}), {}, leases);
    EXPECT_EQ(candidate.context.worktreeName, QStringLiteral("given-name"));
    EXPECT_EQ(candidate.context.worktreePath, QStringLiteral("/work/app/.claude/worktrees/x"));
    EXPECT_EQ(candidate.context.originCwd, QStringLiteral("/work/app"));
    // The session has no folder of its own, so the 220 points for "/work/app" can come only from
    // the lease's paths. The lease therefore has to be filled in before the folders are scored.
    EXPECT_EQ(candidate.score, 60 + 220);
}

TEST(ClaudeDesktopSessionRanking, PathsMatchInsideAroundOrAsACutShortName)
{
    const QString root = test::makeTempFolder(QStringLiteral("paths"));
    QDir(root).mkpath(QStringLiteral("proj-alpha"));
    const QString worktree = QStringLiteral("/Users/me/app/.claude/worktrees/x");
    ClaudeDesktopWindowContext context;
    // Only the worktree path is set, so projectPath() has nothing else to work from.
    context.worktreePath = worktree;

    struct Case {
        QString wanted;
        QList<std::optional<QString>> candidates;
        bool matches;
    };
    // Two paths match when they are equal after trimming and cleaning, or when either lies inside
    // the other. One match among the candidates is enough, and absent ones are skipped. The last
    // row fails because proj-alpha exists, so it is not taken for a shortened proj-alpha-2.
    const Case cases[] = {
        {"/work/app", {"/work/app"}, true},
        {" /work/app/ ", {"/work/./app"}, true},
        {"/work/app", {"/work/app/web"}, true},
        {"/work/app/web", {"/work/app"}, true},
        {"/work/app", {"/elsewhere/app"}, false},
        {"/work/app", {std::nullopt, "/other", "/work/app"}, true},
        {"/Users/me/app", {context.projectPath()}, true},
        // A missing folder stands for a sibling whose name it begins.
        {root + "/proj-al", {root + "/proj-alpha"}, true},
        {root + "/proj-al", {root + "/sub/proj-alpha"}, false},
        {root + "/proj-alpha", {root + "/proj-alpha-2"}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(claudeDesktopPathsMatch(c.wanted, c.candidates), c.matches) << c.wanted.toStdString();

    // Once the cut-short folder exists, it is a folder of its own.
    QDir(root).mkpath(QStringLiteral("proj-al"));
    // The same pair matched in the table above, and only the new folder on disk changes the
    // answer.
    EXPECT_FALSE(claudeDesktopPathsMatch(root + "/proj-al", {root + "/proj-alpha"}));
}

} // namespace
} // namespace qm
