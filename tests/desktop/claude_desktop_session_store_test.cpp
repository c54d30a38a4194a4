/*
 * Checks the store that reads Claude Desktop's folder, from files on disk to ranked sessions.
 * Session files become records, LevelDB files become hints, and both feed the ranking together
 * with the worktree leases. The store keeps state between calls: results of unchanged files and
 * the last known current sessions, so several tests call it twice on purpose. The parsers for
 * session files and leases are also tested directly, without a store.
 */
#include "desktop/claudedesktop/claude_desktop_session_file.h"
#include "desktop/claudedesktop/claude_desktop_session_store.h"
#include "desktop/claudedesktop/git_worktree_lease.h"

#include "claude_desktop_test_files.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::writeFile;

// A Claude Desktop folder of our own, with the store reading it.
struct ClaudeFolder {
    // Members are initialised in the order they are declared, and the paths and the store below
    // are built from root, so root has to stay first.
    QString root = test::makeTempFolder(QStringLiteral("claude"));
    QString sessions = root + QStringLiteral("/claude-code-sessions");
    QString levelDB = root + QStringLiteral("/Local Storage/leveldb");
    // Only the application folder is given. The store finds the sessions and the local storage
    // below it, at the two paths above.
    ClaudeDesktopSessionStore store{ClaudeDesktopSessionStore::Locations{std::nullopt, root, std::nullopt, std::nullopt}};

    // Returns the full path so that a test can change the file's time afterwards.
    QString session(const QString &relativePath, const QByteArray &json)
    {
        const QString path = sessions + u'/' + relativePath;
        writeFile(path, json);
        return path;
    }

    // Reads the folder anew on each call. The IDs are sorted because the order of the files on
    // disk is not part of what is tested, and a record without an ID shows up as "?".
    QStringList recordIDs()
    {
        QStringList ids;
        for (const ClaudeDesktopSessionRecord &record : store.sessionRecords())
            ids.append(record.context.sessionID.value_or(QStringLiteral("?")));
        ids.sort();
        return ids;
    }
};

TEST(ClaudeDesktopSessionFile, ReadsTextsAndMillisecondTimes)
{
    // Texts are trimmed, and a blank title or a number as model counts as absent. Times are
    // milliseconds, given as a number or as digits in a string: 1.7e12 becomes 1.7e9 seconds. The
    // string "true" does not archive a session, only the JSON value does.
    const auto context = claudeDesktopContextFromSessionFile(R"({
        "sessionId": " local_1 ", "cliSessionId": "cli", "title": "  ", "cwd": "/work/app",
        "model": 7, "createdAt": 1.7e12, "lastActivityAt": "1700000000000", "isArchived": "true"})",
                                                             QStringLiteral("local_file.json"));
    ASSERT_TRUE(context);
    EXPECT_EQ(context->sessionID, QStringLiteral("local_1"));
    EXPECT_EQ(context->cliSessionID, QStringLiteral("cli"));
    EXPECT_EQ(context->title, std::nullopt);
    EXPECT_EQ(context->model, std::nullopt);
    EXPECT_EQ(context->createdAt, Date::fromSecondsSince1970(1.7e9));
    EXPECT_EQ(context->lastActivityAt, Date::fromSecondsSince1970(1.7e9));

    struct Case {
        const char *json;
        bool readable;
    };
    // An archived session gives no context, and neither does an array, broken JSON or an empty
    // file. A missing ID is no obstacle, as the second case shows.
    const Case cases[] = {
        {R"({"isArchived": true})", false}, {R"({"isArchived": false})", true}, {"[1]", false}, {"{", false}, {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(claudeDesktopContextFromSessionFile(c.json, QStringLiteral("local_a.json")).has_value(), c.readable)
            << c.json;

    // None of these is a usable time: a date text, digits after a space, a number too large for a
    // double, a boolean and a number far out of range. Each is wrapped in an array so that it can
    // be parsed as a document.
    for (const char *text : {"\"2023-11-14T22:13:20Z\"", "\" 1700000000000\"", "\"1e999\"", "true", "1e300"})
        EXPECT_EQ(claudeDesktopDateValue(QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0)),
                  std::nullopt)
            << text;
}

TEST(ClaudeDesktopSessionStore, ReadsSessionFilesByNameBelowTheFolderAndFallsBackToTheFileName)
{
    ClaudeFolder claude;
    // A file counts when its name starts with "local_" and ends in ".json", at any depth. The ID
    // inside doesn't help session_9.json, hidden files and folders are passed over, and local_12
    // is dropped as archived. The file without an ID is named after itself, without the extension.
    claude.session(QStringLiteral("a/b/local_7.json"), R"({"sessionId":"local_7"})");
    claude.session(QStringLiteral("local_noid.json"), R"({"title":"no id"})");
    claude.session(QStringLiteral("local_8.txt"), R"({"sessionId":"local_8"})");
    claude.session(QStringLiteral("session_9.json"), R"({"sessionId":"local_9"})");
    claude.session(QStringLiteral(".local_10.json"), R"({"sessionId":"local_10"})");
    claude.session(QStringLiteral(".hidden/local_11.json"), R"({"sessionId":"local_11"})");
    claude.session(QStringLiteral("local_12.json"), R"({"sessionId":"local_12","isArchived":true})");
    EXPECT_EQ(claude.recordIDs(), (QStringList{"local_7", "local_noid"}));

    const Date modified = Date::fromSecondsSince1970(1.6e9);
    // This session states no activity time, so the file's own time has to stand in for it. The
    // file was already read above, and the new time makes the store read it again.
    test::setModificationTime(claude.sessions + QStringLiteral("/local_noid.json"), modified);
    for (const auto &record : claude.store.sessionRecords()) {
        if (record.context.sessionID == u"local_noid") {
            EXPECT_EQ(record.activityAt, modified);
        }
    }
}

TEST(ClaudeDesktopSessionStore, SkipsOversizedFilesLinksAndLinkLoops)
{
    ClaudeFolder claude;
    // No ID is written here, so a record's ID tells which file it came from.
    claude.session(QStringLiteral("local_ok.json"), R"({"cwd":"/work/app"})");
    // Over 4 MiB: never read.
    claude.session(QStringLiteral("local_big.json"),
                   R"({"cwd":"/work/big","pad":")" + QByteArray(4 * 1024 * 1024, 'x') + R"("})");
    QDir(claude.sessions).mkpath(QStringLiteral("loop"));
    // The link leads back to the sessions folder. Following it would find the same files again at
    // each level.
    ASSERT_TRUE(QFile::link(claude.sessions, claude.sessions + QStringLiteral("/loop/again")));
    // If links were read, this one would appear as a second session, local_link.
    ASSERT_TRUE(QFile::link(claude.sessions + QStringLiteral("/local_ok.json"),
                            claude.sessions + QStringLiteral("/local_link.json")));
    EXPECT_EQ(claude.recordIDs(), QStringList{"local_ok"});

    // Local storage: a file over 64 MiB (sparse, so the test stays cheap) and a link.
    writeFile(claude.levelDB + QStringLiteral("/000003.log"), R"({"currentSessionId":"local_huge"})");
    // Growing the file keeps the text at its start, so only the size limit keeps local_huge out of
    // the hints.
    ASSERT_TRUE(QFile::resize(claude.levelDB + QStringLiteral("/000003.log"), 65 * 1024 * 1024));
    const QString outside = test::makeTempFolder(QStringLiteral("outside")) + QStringLiteral("/000009.log");
    writeFile(outside, R"({"currentSessionId":"local_linked"})");
    // The target is small and has a proper name, so being a link is the only reason to skip it.
    ASSERT_TRUE(QFile::link(outside, claude.levelDB + QStringLiteral("/000009.log")));
    EXPECT_TRUE(claude.store.activeLocalStorageHints().currentSessionIDs.isEmpty());
}

TEST(ClaudeDesktopSessionStore, ALevelDBFileYieldsTheCurrentSessionAndASelectedFolderUnderHome)
{
    ClaudeFolder claude;
    const QString project = test::testHome() + QStringLiteral("/code/site");
    // The cut path is completed from the disk, so the folder has to exist before the hints are
    // read.
    QDir().mkpath(project);
    claude.session(QStringLiteral("local_cur.json"), R"({"cwd":")" + project.toUtf8() + R"("})");
    // This activity time lies in the year 2100, worth 4 recency points. The session is the more
    // recent one and still has to lose to the current one.
    claude.session(QStringLiteral("local_other.json"), R"({"cwd":"/work/other","lastActivityAt":4102444800000})");

    // The folder is cut short and its value broken by the next record's binary header,
    // as LevelDB leaves it; the strict "selectedFolder" pattern cannot see it.
    writeFile(claude.levelDB + QStringLiteral("/000005.log"),
              test::levelDBLogFile({
                  {QByteArrayLiteral("_file://\x00\x01" "cc-session-cli-id-local_cur"), "\x01local_cur"},
                  {QByteArrayLiteral("_file://\x00\x01" "LSS-state"), "\x01{\"currentSessionId\":\"local_cur\",\"selectedFold"},
                  {"er\":\"" + project.left(project.size() - 2).toUtf8(), "\x01\"}"},
              }));
    // The lock file lies beside the log but is not a data file. If it were read, local_lock would
    // show up in the sets below.
    writeFile(claude.levelDB + QStringLiteral("/LOCK"), R"({"currentSessionId":"local_lock"})");

    const ActiveLocalStorageHints hints = claude.store.activeLocalStorageHints();
    EXPECT_EQ(hints.currentSessionIDs, QSet<QString>{"local_cur"});
    EXPECT_EQ(hints.cliSessionIDs, QSet<QString>{"local_cur"});
    // The log holds the path without its last two letters, ending in "/code/si". The folder "site"
    // is the only one there that begins so, and it completes the path.
    EXPECT_EQ(hints.selectedFolders, QStringList{project});

    const auto ranked = claude.store.rankedSessionCandidates();
    ASSERT_EQ(ranked.size(), 2);
    EXPECT_EQ(ranked[0].context.sessionID, QStringLiteral("local_cur"));
    // Current 1000, mentioned 80, mentioned as CLI 80, selected folder 220, recency 1: 1381 in
    // all. The last point comes from the session file's time, which lies between one and two
    // billion seconds after 1970.
    EXPECT_EQ(ranked[0].score, 1000 + 80 + 80 + 220 + 1);
}

TEST(ClaudeDesktopSessionStore, ACurrentSessionKeepsItsStandingWhenLaterScansNameNone)
{
    ClaudeFolder claude;
    claude.session(QStringLiteral("local_a.json"), R"({"cwd":"/work/a"})");
    // Without a current session this one would lead, since its activity is far later.
    claude.session(QStringLiteral("local_b.json"), R"({"cwd":"/work/b","lastActivityAt":4102444800000})");
    const QString file = claude.levelDB + QStringLiteral("/000001.log");
    writeFile(file, R"({"currentSessionId":"local_a"})");
    // This first ranking has to happen before the file changes, because the store learns the
    // current session from it.
    EXPECT_EQ(claude.store.rankedSessionCandidates().first().context.sessionID, QStringLiteral("local_a"));

    // The new text is shorter, 21 bytes against 30, so the file counts as changed even if its time
    // were the same.
    writeFile(file, R"({"nothing":"current"})");
    const auto ranked = claude.store.rankedSessionCandidates();
    EXPECT_EQ(ranked.first().context.sessionID, QStringLiteral("local_a"));
    // The remembered session still gets the full 1000 points, not just its place in the order.
    EXPECT_GE(ranked.first().score, 1000);
    EXPECT_EQ(claude.store.lastCurrentSessionIDs(), QSet<QString>{"local_a"});
}

TEST(ClaudeDesktopSessionStore, AnUnchangedFileIsNotReadAgain)
{
    ClaudeFolder claude;
    const Date fixed = Date::fromSecondsSince1970(1.7e9);
    // The two titles, like the IDs local_A and local_B, have the same length, so rewriting a file
    // leaves its size as it was.
    const QString session = claude.session(QStringLiteral("local_s.json"), R"({"title":"AAAA"})");
    const QString storage = claude.levelDB + QStringLiteral("/000001.log");
    writeFile(storage, R"({"currentSessionId":"local_A"})");
    // Writing sets a new time, so the fixed one has to be put back after each write.
    test::setModificationTime(session, fixed);
    test::setModificationTime(storage, fixed);
    // These first reads fill the store's memory. Without them the later checks would read the
    // files for the first time.
    ASSERT_EQ(claude.store.sessionRecords().first().context.title, QStringLiteral("AAAA"));
    ASSERT_EQ(claude.store.activeLocalStorageHints().currentSessionIDs, QSet<QString>{"local_A"});

    // Same inode, size and time: the earlier results stand.
    writeFile(session, R"({"title":"BBBB"})");
    writeFile(storage, R"({"currentSessionId":"local_B"})");
    test::setModificationTime(session, fixed);
    test::setModificationTime(storage, fixed);
    // The old title shows that the result was reused, since the file already says BBBB.
    EXPECT_EQ(claude.store.sessionRecords().first().context.title, QStringLiteral("AAAA"));
    EXPECT_EQ(claude.store.activeLocalStorageHints().currentSessionIDs, QSet<QString>{"local_A"});

    // A new time: read again.
    test::setModificationTime(session, fixed.addingSeconds(1));
    test::setModificationTime(storage, fixed.addingSeconds(1));
    EXPECT_EQ(claude.store.sessionRecords().first().context.title, QStringLiteral("BBBB"));
    EXPECT_EQ(claude.store.activeLocalStorageHints().currentSessionIDs, QSet<QString>{"local_B"});
}

TEST(ClaudeDesktopSessionStore, AFolderWithoutClaudeDesktopGivesNothing)
{
    // A missing folder is an ordinary case, for a user without Claude Desktop, and gives an empty
    // list.
    ClaudeDesktopSessionStore store(
        ClaudeDesktopSessionStore::Locations{std::nullopt, QStringLiteral("/nonexistent/Claude"), std::nullopt, std::nullopt});
    EXPECT_TRUE(store.rankedSessionCandidates().isEmpty());

    // Sessions alone: no local storage and no leases are looked for.
    ClaudeDesktopSessionStore sessionsOnly(
        ClaudeDesktopSessionStore::Locations{QStringLiteral("/nonexistent/sessions"), std::nullopt, std::nullopt, std::nullopt});
    // Giving only a sessions folder leaves the other locations unset. They are not filled from the
    // default folder.
    EXPECT_EQ(sessionsOnly.levelDBDirectory(), std::nullopt);
    EXPECT_EQ(sessionsOnly.gitWorktreesFile(), std::nullopt);
}

// The order of preference is $XDG_CONFIG_HOME, then ~/.config, then ~/Library/Application Support.
// The folders are created from the least preferred up, so each new one has to win over those
// already there.
TEST(ClaudeDesktopSessionStore, TheDefaultFolderIsTheFirstThatExists)
{
    const QString home = test::testHome();
    const QString config = test::makeTempFolder(QStringLiteral("xdg"));
    // Points the variable at an empty folder for the length of this test only.
    test::ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME", config.toUtf8());
    // None of the three exists yet, and the answer is then the first choice, not an empty value.
    EXPECT_EQ(ClaudeDesktopSessionStore::defaultApplicationSupportDirectory(), config + QStringLiteral("/Claude"));
    QDir().mkpath(home + QStringLiteral("/Library/Application Support/Claude"));
    EXPECT_EQ(ClaudeDesktopSessionStore::defaultApplicationSupportDirectory(),
              home + QStringLiteral("/Library/Application Support/Claude"));
    QDir().mkpath(home + QStringLiteral("/.config/Claude"));
    EXPECT_EQ(ClaudeDesktopSessionStore::defaultApplicationSupportDirectory(), home + QStringLiteral("/.config/Claude"));
    QDir().mkpath(config + QStringLiteral("/Claude"));
    EXPECT_EQ(ClaudeDesktopSessionStore::defaultApplicationSupportDirectory(), config + QStringLiteral("/Claude"));
    // Other tests use the same home, so the folders made in it are removed again, or they would be
    // found as the default there.
    QDir(home + QStringLiteral("/Library")).removeRecursively();
    QDir(home + QStringLiteral("/.config/Claude")).removeRecursively();
}

TEST(GitWorktreeLease, LeasesAreKeyedByTheirHolder)
{
    // The key is the holder's trimmed ID, not "k1". An entry with a blank holder and one that is
    // no object are skipped without losing the others.
    const auto leases = parseGitWorktreeLeases(R"({"worktrees": {
        "k1": {"leasedBy": " local_a ", "name": "quiet-fox", "path": "/w/x", "baseRepo": "/w"},
        "k2": {"leasedBy": "  ", "name": "blank"},
        "k3": "not an object"}})");
    ASSERT_EQ(leases.size(), 1);
    EXPECT_EQ(leases.value(QStringLiteral("local_a")), (GitWorktreeLease{"quiet-fox", "/w/x", "/w"}));
    // The worktrees have to be an object. A list gives no leases, even when its entries look
    // right, and neither does text that is not JSON.
    EXPECT_TRUE(parseGitWorktreeLeases(R"({"worktrees": [{"leasedBy": "local_a"}]})").isEmpty());
    EXPECT_TRUE(parseGitWorktreeLeases("not json").isEmpty());
}

} // namespace
} // namespace qm
