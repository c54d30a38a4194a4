/*
 * Checks how the files that agents work with are found on disk: transcript lists, the cached scan
 * for recent Codex files, Claude project folders, fingerprints that show whether inputs changed,
 * and readers that meet a pipe. The tests create real files in temporary folders or the test home
 * and set modification times by hand where order or age matters. The Codex scans share a cache
 * that lives on between calls, so those tests pass a shifted "now" instead of waiting, and the
 * order of their calls matters.
 */
#include "agents/agent_config_loading.h"
#include "agents/agent_input_discovery.h"
#include "agents/agent_todo_lists.h"

#include "support/pipe_files.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <utime.h>

namespace qm::AgentContext {
namespace {

// Sets access and modification time alike, in whole seconds. A failed ASSERT here leaves this
// helper only; the calling test is marked as failed but runs on.
void setModificationTime(const QString &path, time_t seconds)
{
    const utimbuf times{seconds, seconds};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

// Cuts off the folder and the slash after it, so the paths must lie below the folder and the
// folder must not end in a slash.
QStringList relativeTo(const QString &folder, const QStringList &paths)
{
    QStringList relative;
    for (const QString &path : paths)
        relative.append(path.mid(folder.size() + 1));
    return relative;
}

TEST(AgentInputDiscovery, NormalizedPathTrimsBlanksAndTrailingSlashes)
{
    EXPECT_EQ(normalizedPath(u"  /Users/ana/app//  "), QStringLiteral("/Users/ana/app"));
    EXPECT_EQ(normalizedPath(u"/"), QStringLiteral("/"));
    // Stripping stops at the last slash, so the root stays a path instead of turning into an empty
    // string.
    EXPECT_EQ(normalizedPath(u"///"), QStringLiteral("/"));
    EXPECT_EQ(normalizedPath(u""), QString());
}

TEST(AgentInputDiscovery, TranscriptsAreListedNewestFirstWithoutHiddenOrSubagentFiles)
{
    // The entries that must be left out mostly carry the latest time, 900, so one let through by
    // mistake would come first in the list. The extension is matched by case, which excludes
    // b.JSONL.
    const QString folder = test::makeTempFolder();
    const struct {
        const char *path;
        time_t modified;
    } files[] = {
        {"a.jsonl", 100},          {"f.jsonl", 100},         {"b.JSONL", 900},
        {".hidden/c.jsonl", 900},  {".d.jsonl", 900},        {"sub/e.jsonl", 300},
        {"sub/subagents/g.jsonl", 200}, {"notes.txt", 900},
    };
    for (const auto &file : files) {
        const QString path = folder + u'/' + QString::fromUtf8(file.path);
        test::writeFile(path, "{}\n");
        setModificationTime(path, file.modified);
    }
    // A folder whose name matches must not be taken for a transcript.
    QDir(folder).mkpath(QStringLiteral("folder.jsonl"));

    // The last argument leaves out files below "subagents". a.jsonl and f.jsonl share the time 100
    // and come in name order.
    EXPECT_EQ(relativeTo(folder, collectJSONLFiles({folder}, 40, false)),
              (QStringList{QStringLiteral("sub/e.jsonl"), QStringLiteral("a.jsonl"), QStringLiteral("f.jsonl")}));
    // The limit applies after sorting: the two newest are e (300) and g (200), and the files at
    // 100 drop out.
    EXPECT_EQ(relativeTo(folder, collectJSONLFiles({folder}, 2, true)),
              (QStringList{QStringLiteral("sub/e.jsonl"), QStringLiteral("sub/subagents/g.jsonl")}));
    EXPECT_TRUE(collectJSONLFiles({folder + QStringLiteral("/missing")}, 40, false).isEmpty());
}

TEST(AgentInputDiscovery, RecentCodexFilesAreReusedForFiveMinutes)
{
    const QString root = test::makeTempFolder(QStringLiteral("sessions"));
    const Date now = Date::now();
    // 1209600 seconds are 14 days. The old file below is set 60 seconds before this cut-off, so
    // the first scan finds one file.
    const Date cutoff = now.addingSeconds(-1209600);
    test::writeFile(root + QStringLiteral("/2025/03/01/rollout-a.jsonl"), "{}\n");
    test::writeFile(root + QStringLiteral("/2025/03/01/rollout-old.jsonl"), "{}\n");
    setModificationTime(root + QStringLiteral("/2025/03/01/rollout-old.jsonl"), time_t(cutoff.secondsSince1970()) - 60);
    ASSERT_EQ(recentCodexFiles(root, cutoff, now).size(), 1);

    test::writeFile(root + QStringLiteral("/2025/03/02/rollout-b.jsonl"), "{}\n");
    // 299 seconds after the scan the cached list still answers, so rollout-b goes unseen. A later
    // cut-off is no reason to scan again, since the cached list already covers it.
    EXPECT_EQ(recentCodexFiles(root, cutoff.addingSeconds(10), now.addingSeconds(299)).size(), 1);
    // Files between the two cut-offs could be missing from the cached list, so it can't answer
    // this call. The old file stays out, being 60 seconds too old against a shift of 10.
    EXPECT_EQ(recentCodexFiles(root, cutoff.addingSeconds(-10), now.addingSeconds(1)).size(), 2)
        << "an earlier cut-off than the cached scan's rescans";

    test::writeFile(root + QStringLiteral("/2025/03/02/rollout-c.jsonl"), "{}\n");
    // The rescan above was made at now + 1, so the age here is 199 seconds and rollout-c goes
    // unseen. At now + 301 the age is exactly 300, which already counts as expired.
    EXPECT_EQ(recentCodexFiles(root, cutoff, now.addingSeconds(200)).size(), 2);
    EXPECT_EQ(recentCodexFiles(root, cutoff, now.addingSeconds(301)).size(), 3);

    test::writeFile(root + QStringLiteral("/2025/03/02/rollout-d.jsonl"), "{}\n");
    // The last scan is one second old at the next call, so without this step rollout-d would not
    // be counted.
    invalidateCodexRecentFilesCache();
    const auto files = recentCodexFiles(root, cutoff, now.addingSeconds(302));
    ASSERT_EQ(files.size(), 4);
    EXPECT_TRUE(files.first().modifiedAt >= files.last().modifiedAt);
}

TEST(AgentInputDiscovery, CodexCacheKeepsAtMostFourRoots)
{
    const Date now = Date::now();
    const Date cutoff = now.addingSeconds(-1209600);
    QStringList roots;
    for (int i = 0; i < 5; ++i) {
        roots.append(test::makeTempFolder(QStringLiteral("root")));
        test::writeFile(roots[i] + QStringLiteral("/first.jsonl"), "{}\n");
        ASSERT_EQ(recentCodexFiles(roots[i], cutoff, now).size(), 1);
        // Written after the scan, this file tells the two cases apart later: a count of 1 comes
        // from the cache, 2 from a new scan.
        test::writeFile(roots[i] + QStringLiteral("/second.jsonl"), "{}\n");
    }
    // The fifth root reset the cache: the first is scanned again, the fifth is still cached.
    EXPECT_EQ(recentCodexFiles(roots[0], cutoff, now).size(), 2);
    EXPECT_EQ(recentCodexFiles(roots[4], cutoff, now).size(), 1);
}

TEST(AgentInputDiscovery, CodexScanStopsAt600FilesOr6000Entries)
{
    const QString root = test::makeTempFolder(QStringLiteral("big"));
    // "a" gets 1000 matching files and "b" 6000 that don't match, so the limits on files and on
    // entries can be reached separately.
    test::shellOk(QStringLiteral("mkdir -p a b && cd a && seq -w 1 1000 | sed 's/$/.jsonl/' | xargs touch"
                                 " && cd ../b && seq -w 1 6000 | sed 's/$/.txt/' | xargs touch"),
                  root);
    const Date now = Date::now();
    // "b" is walked first (newest-named first) and uses up the entry budget.
    EXPECT_TRUE(recentCodexFiles(root, now.addingSeconds(-3600), now).isEmpty());
    // With "b" gone, the 1000 entries of "a" stay below the entry limit and the scan ends at 600
    // files. The time is moved on by 301 seconds because the empty result of the first scan would
    // otherwise be reused.
    QDir(root + QStringLiteral("/b")).removeRecursively();
    const auto files = recentCodexFiles(root, now.addingSeconds(-3600), now.addingSeconds(301));
    EXPECT_EQ(files.size(), 600);
}

TEST(AgentInputDiscovery, ClaudeFolderIsFoundUnderEitherNamingScheme)
{
    const QString root = test::testHome() + QStringLiteral("/.claude/projects");
    // One folder keeps the dot of the project's name, the other has hyphens in place of such
    // characters; a lookup has to find both kinds.
    QDir().mkpath(root + QStringLiteral("/-home-dev-my.app"));
    QDir().mkpath(root + QStringLiteral("/-home-dev-my-tool-v2"));
    EXPECT_EQ(claudeProjectFolderName(QStringLiteral(" /home/dev/my.app/ ")), QStringLiteral("-home-dev-my.app"));
    EXPECT_EQ(claudeProjectDirectory(QStringLiteral("/home/dev/my.app/")), root + QStringLiteral("/-home-dev-my.app"));
    // Underscore, dot and blank all become hyphens in this scheme, so this path and the next lead
    // to the same folder.
    EXPECT_EQ(claudeProjectDirectory(QStringLiteral("/home/dev/my_tool.v2")), root + QStringLiteral("/-home-dev-my-tool-v2"));
    EXPECT_EQ(claudeProjectDirectory(QStringLiteral("/home/dev/my tool v2")), root + QStringLiteral("/-home-dev-my-tool-v2"));
    // With no folder under either name the result is empty, not a path that doesn't exist.
    EXPECT_EQ(claudeProjectDirectory(QStringLiteral("/home/dev/other")), std::nullopt);
}

TEST(AgentInputDiscovery, FingerprintFollowsTheFilesOfTheFocusedAgent)
{
    const QString project = test::makeTempFolder(QStringLiteral("project"));
    const QString home = test::testHome();
    const QString transcripts = home + QStringLiteral("/.claude/projects/") + claudeProjectFolderName(project);
    test::writeFile(transcripts + QStringLiteral("/s1.jsonl"), "{}\n");
    QDir().mkpath(home + QStringLiteral("/.claude/skills/pdf"));
    // A fixed time in the past makes the later change to 2000 certain to be a different time.
    setModificationTime(home + QStringLiteral("/.claude/skills"), 1000);

    const auto state = [&](DetectedBinary binary) { return computeSnapshotInputState(project, binary); };
    const SnapshotInputState claude = state(DetectedBinary::claudeCode);
    // Unchanged files must give the same fingerprint twice, or the differences checked below would
    // prove nothing.
    EXPECT_EQ(state(DetectedBinary::claudeCode).fingerprint, claude.fingerprint);
    EXPECT_NE(state(DetectedBinary::codex).fingerprint, claude.fingerprint);

    // A transcript change counts only where Claude Code's files are read.
    const SnapshotInputState codex = state(DetectedBinary::codex);
    // The file grows from 3 to 6 bytes, so it differs in size even if both writes get the same
    // time.
    test::writeFile(transcripts + QStringLiteral("/s1.jsonl"), "{}\n{}\n");
    EXPECT_NE(state(DetectedBinary::claudeCode).fingerprint, claude.fingerprint);
    EXPECT_EQ(state(DetectedBinary::codex).fingerprint, codex.fingerprint);

    const SnapshotInputState before = state(DetectedBinary::unknown);
    test::writeFile(project + QStringLiteral("/.claude/todo.md"), "- [ ] x\n");
    const SnapshotInputState withTodo = state(DetectedBinary::unknown);
    EXPECT_NE(withTodo.fingerprint, before.fingerprint);
    EXPECT_NE(withTodo.markdownFingerprint, before.markdownFingerprint);
    EXPECT_EQ(withTodo.cliConfigFingerprint, before.cliConfigFingerprint);
    EXPECT_EQ(withTodo.skillsFingerprint, before.skillsFingerprint);

    // A skill's own file does not count; the skills folder's own time does.
    test::writeFile(home + QStringLiteral("/.claude/skills/pdf/SKILL.md"), "# pdf\n");
    // Creating SKILL.md changes the time of the "pdf" folder, not that of "skills" above it.
    EXPECT_EQ(state(DetectedBinary::unknown).skillsFingerprint, withTodo.skillsFingerprint);
    setModificationTime(home + QStringLiteral("/.claude/skills"), 2000);
    EXPECT_NE(state(DetectedBinary::unknown).skillsFingerprint, withTodo.skillsFingerprint);

    test::writeFile(project + QStringLiteral("/.codex/config.toml"), "model = \"gpt-5\"\n");
    EXPECT_NE(state(DetectedBinary::unknown).cliConfigFingerprint, withTodo.cliConfigFingerprint);
    const SnapshotInputState claudeOnly = state(DetectedBinary::claudeCode);
    test::writeFile(project + QStringLiteral("/.codex/config.toml"), "model = \"gpt-5-codex\"\n");
    // The Codex configuration changed, but it is not among the files that count for Claude Code.
    EXPECT_EQ(state(DetectedBinary::claudeCode).cliConfigFingerprint, claudeOnly.cliConfigFingerprint);
}

// A pipe where a project keeps a configuration or todo file must not stall the agent
// readers: they pass it over and read the next file they look for.
TEST(AgentInputDiscovery, AgentReadersPassOverPipes)
{
    const QString home = test::makeTempFolder(QStringLiteral("home"));
    // HOME points to an empty folder, so no file found through it can stand in for the project's
    // own.
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};
    const QString project = test::makeTempFolder(QStringLiteral("project"));
    QStringList pipes;
    for (const char *name : {"/.claude/settings.local.json", "/.codex/config.toml", "/opencode.json", "/todo.md"}) {
        pipes.append(project + QLatin1StringView(name));
        ASSERT_TRUE(test::makePipe(pipes.last())) << name;
    }
    test::writeFile(project + QStringLiteral("/opencode.jsonc"), R"({"model": "next-file"})");
    test::writeFile(project + QStringLiteral("/TODO.md"), "- [ ] From TODO.md\n");
    for (const DetectedBinary binary : {DetectedBinary::claudeCode, DetectedBinary::codex, DetectedBinary::openCode}) {
        const auto config = test::withoutWaitingOnPipes(pipes, rawValue(binary).toUtf8().constData(), [&] {
            return loadCLIConfig(project, binary, std::nullopt, std::nullopt);
        });
        // A pipe must not cost the agent its result: Claude Code and Codex still get a
        // configuration, though the project holds no regular file of theirs.
        ASSERT_TRUE(config) << rawValue(binary).toStdString();
        if (binary == DetectedBinary::openCode) {
            // The pipe opencode.json must not be listed as a source either, only the file that was
            // read in its place.
            EXPECT_EQ(config->configPaths, QStringList{project + QStringLiteral("/opencode.jsonc")});
        }
    }
    const auto todos =
        test::withoutWaitingOnPipes(pipes, "todo.md", [&] { return loadMarkdownTodoItems(project, std::nullopt); });
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos.first().text, QStringLiteral("From TODO.md"));
}

} // namespace
} // namespace qm::AgentContext
