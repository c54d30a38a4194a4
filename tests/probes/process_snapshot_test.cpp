/*
 * Checks how `ps` text becomes a process table, how that table is walked from a pane's process
 * down to the agent below it, and how long one table is reused. Four tests work on literal text or
 * on a fake runner with hand-made times, so they do not depend on what the machine runs. The other
 * two run real commands: one starts shell trees whose command lines look like agents and searches
 * a fresh snapshot for them, the other counts the runs behind the cache that repeated calls share.
 */
#include "probes/process_snapshot.h"

#include "support/test_files.h"
#include "support/wait_until.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace qm {
namespace {

using namespace std::chrono_literals;

TEST(ProcessSnapshot, ParsesPsLinesAndSkipsTheRest)
{
    // Four rows are accepted (1, 123, 7 and 123 again) and fill three pids. The header, the row
    // without a command, the pid that is no number and the pid too large for 32 bits are dropped
    // one by one, without failing the whole parse.
    const auto snapshot = ProcessSnapshot::fromOutput(u"  PID  PPID COMMAND\n"
                                                      u"    1     0 /sbin/init splash\n"
                                                      u"  123     1 node  /srv/app/server.js --port 3000\r\n"
                                                      u"  124   123\n"
                                                      u"  abc     1 not-a-pid\n"
                                                      u"99999999999 1 too-large\n"
                                                      u"  +7    -1 signed\n"
                                                      u"  123     7 replaced\n");
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->entriesByPID().size(), 3);
    // Signs are read as part of the number: "+7" is pid 7, and a parent of -1 is kept as it
    // stands.
    EXPECT_EQ(snapshot->entriesByPID().value(7), (ProcessEntry{7, -1, "signed"}));
    // A later line with the same pid replaces the entry but both stay children.
    EXPECT_EQ(snapshot->entriesByPID().value(123), (ProcessEntry{123, 7, "replaced"}));
    EXPECT_EQ(snapshot->childrenByParentPID().value(0), (QList<ProcessEntry>{{1, 0, "/sbin/init splash"}}));
    // Only the first two columns are split off. The double space inside the command survives,
    // while the padding before the pid and the "\r" at the end are gone.
    EXPECT_EQ(snapshot->childrenByParentPID().value(1),
              (QList<ProcessEntry>{{123, 1, "node  /srv/app/server.js --port 3000"}}));
    EXPECT_EQ(snapshot->childrenByParentPID().value(7), (QList<ProcessEntry>{{123, 7, "replaced"}}));

    // Text without one usable row gives no snapshot at all, not an empty one. "1 2" has both
    // numbers but no command, so it does not count.
    for (const char16_t *unusable : {u"", u"\n\n", u"PID PPID COMMAND\n", u"1 2\n"})
        EXPECT_EQ(ProcessSnapshot::fromOutput(unusable).has_value(), false) << QString::fromUtf16(unusable).toStdString();
}

TEST(ProcessSnapshot, WalksDescendantsGenerationByGeneration)
{
    // 50 and 51 name each other as parent, and 55 occurs only as a parent, never as a row of its
    // own.
    const auto snapshot = ProcessSnapshot::fromOutput(u"10 1 zsh\n"
                                                      u"20 10 child-a\n"
                                                      u"21 10 child-b\n"
                                                      u"30 20 grandchild-a\n"
                                                      u"31 21 grandchild-b\n"
                                                      u"40 30 great-grandchild\n"
                                                      u"50 51 loop-a\n"
                                                      u"51 50 loop-b\n"
                                                      u"60 55 orphan-of-missing-parent\n");
    ASSERT_TRUE(snapshot.has_value());
    // The order is breadth first: both children of 10 in `ps` order, then the children of 20 and
    // 21, then pid 40. Going depth first would put grandchild-a ahead of child-b.
    EXPECT_EQ(snapshot->descendantCommands(10),
              (QStringList{"child-a", "child-b", "grandchild-a", "grandchild-b", "great-grandchild"}));
    EXPECT_EQ(snapshot->descendantCommands(50), QStringList{"loop-b"}); // the loop ends at the start
    // A pid that is not in the table still has its children.
    EXPECT_EQ(snapshot->descendantCommands(55), QStringList{"orphan-of-missing-parent"});
    EXPECT_TRUE(snapshot->descendantCommands(40).isEmpty());
}

TEST(ProcessSnapshot, DetectsTheAgentOfAPane)
{
    // Pane 10 has two branches with an agent on the same level: codex under 20 and claude under
    // 21. The codex row starts with "node", so it can only be told by the script path behind it.
    const auto snapshot = ProcessSnapshot::fromOutput(u"10 1 -zsh\n"
                                                      u"20 10 sh -c run\n"
                                                      u"21 10 vim notes.md\n"
                                                      u"30 20 node /opt/lib/node_modules/@openai/codex/bin/codex.js\n"
                                                      u"31 21 claude --resume\n"
                                                      u"70 1 gemini\n"
                                                      u"80 1 bash\n");
    // The pid and the snapshot are separate columns because either can be absent without the
    // other, and each absence must end in `unknown` when the pane command names no agent.
    struct Case {
        const char *name;
        QString command;
        std::optional<qint32> pid;
        bool withSnapshot;
        DetectedBinary expected;
    };
    const Case cases[] = {
        {"the pane command names the agent", "claude", std::nullopt, false, DetectedBinary::claudeCode},
        {"the pane command wins over the tree", "opencode", 10, true, DetectedBinary::openCode},
        {"no pid", "zsh", std::nullopt, true, DetectedBinary::unknown},
        {"no snapshot", "zsh", 10, false, DetectedBinary::unknown},
        {"the pane process", "node", 70, true, DetectedBinary::geminiCLI},
        // Both grandchildren name an agent; the earlier one in ps order wins.
        {"below the pane", "zsh", 10, true, DetectedBinary::codex},
        {"nothing anywhere", "bash", 80, true, DetectedBinary::unknown},
        {"a pid ps does not know", "zsh", 999, true, DetectedBinary::unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(detectBinary(c.command, c.pid, c.withSnapshot ? snapshot : std::nullopt), c.expected) << c.name;

    // Claude is here a child of gemini, so the nearer generation must win: pid 20 is reached
    // before pid 30.
    const auto childFirst = ProcessSnapshot::fromOutput(u"10 1 zsh\n20 10 gemini\n30 20 claude\n");
    EXPECT_EQ(detectBinary(u"zsh", 10, childFirst), DetectedBinary::geminiCLI);
}

TEST(ProcessSnapshotCache, ReusesASnapshotForFourSeconds)
{
    int runs = 0;
    QString output = QStringLiteral("1 0 init\n");
    int exitCode = 0;
    // The captures are by reference, so changing `output` or `exitCode` between two calls shapes
    // the next run. The expectations inside hold the command line and the time limit fixed for
    // every run.
    const CommandRunner ps = [&](const QStringList &arguments, double timeout) {
        EXPECT_EQ(arguments, (QStringList{"ps", "-axo", "pid=,ppid=,command="}));
        EXPECT_EQ(timeout, 2.5);
        ++runs;
        return CommandResult{exitCode, output, QString()};
    };
    ProcessSnapshotCache cache;
    // The moment of each call is passed in, so the four seconds pass without any sleeping.
    const auto start = ProcessSnapshotCache::Clock::time_point() + 100s;
    ASSERT_TRUE(cache.snapshot(start, ps).has_value());
    output = QStringLiteral("2 0 other\n");
    // At 3999 ms the first table is still served, although the runner would by now answer with pid
    // 2. At exactly 4 s the table is too old and `ps` runs again.
    EXPECT_TRUE(cache.snapshot(start + 3999ms, ps)->entriesByPID().contains(1));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(cache.snapshot(start + 4s, ps)->entriesByPID().contains(2));
    EXPECT_EQ(runs, 2);

    // Neither a failed run nor unusable output is reused.
    exitCode = 1;
    // The table taken at 4 s is 5 s old here, so `ps` runs and fails. The result is empty; the old
    // table does not stand in for it.
    EXPECT_EQ(cache.snapshot(start + 9s, ps), std::nullopt);
    exitCode = 0;
    output = QStringLiteral("garbage\n");
    EXPECT_EQ(cache.snapshot(start + 9500ms, ps), std::nullopt);
    output = QStringLiteral("3 0 third\n");
    // Only 500 ms have passed since the last attempt, yet `ps` runs again, because that attempt
    // stored nothing. The runs add up to five: at 0, 4, 9, 9.5 and 10 s.
    EXPECT_TRUE(cache.snapshot(start + 10s, ps)->entriesByPID().contains(3));
    EXPECT_EQ(runs, 5);
}

// A pane process whose agent runs two levels below it: sh outer.sh -> sh inner.sh ->
// "node <folder>/lib/<agent>/cli.js". The "node" is a shell under that name, so the
// test needs no Node.js. The destructor ends the whole tree.
class AgentProcessTree {
public:
    // Returns only once the agent's command line shows up in the process list. Without that wait,
    // a snapshot taken right afterwards could miss the lower levels.
    AgentProcessTree(const QString &agentName)
    {
        m_folder = test::makeTempFolder(QStringLiteral("tree"));
        EXPECT_TRUE(QFile::link(QStringLiteral("/bin/sh"), m_folder + QStringLiteral("/node")));
        test::writeFile(m_folder + QStringLiteral("/lib/") + agentName + QStringLiteral("/cli.js"), "sleep 60\n");
        // `$1` is the temporary folder. Starting the next script with `&` and then waiting keeps
        // this shell alive as its parent, which is what gives the tree its levels.
        test::writeFile(m_folder + QStringLiteral("/outer.sh"), "sh \"$1/inner.sh\" \"$1\" & wait\n");
        // The folder goes to the front of PATH, so the plain word "node" finds the link made above
        // and the process is listed as "node <path>".
        test::writeFile(m_folder + QStringLiteral("/inner.sh"), "PATH=\"$1:$PATH\" node \"$1/lib/" + agentName.toUtf8()
                                                                    + "/cli.js\" & wait\n");
        m_process.start(QStringLiteral("sh"), {m_folder + QStringLiteral("/outer.sh"), m_folder});
        EXPECT_TRUE(m_process.waitForStarted(5000));
        m_agentCommand = QStringLiteral("node ") + m_folder + QStringLiteral("/lib/") + agentName + QStringLiteral("/cli.js");
        // `-f` compares the whole command line and `-x` wants all of it to match, so the two `sh`
        // processes above the agent do not end the wait early.
        EXPECT_TRUE(test::waitUntil([this] { return runCommand({"pgrep", "-f", "-x", m_agentCommand}, 8).succeeded(); }));
    }
    // The descendants are looked up while the parent links still exist. Once a shell has died, its
    // children get another parent and could no longer be found from `pid()`.
    ~AgentProcessTree()
    {
        if (const auto snapshot = ProcessSnapshot::fromOutput(runCommand({"ps", "-axo", "pid=,ppid=,command="}, 8).stdout)) {
            QList<qint32> pids{pid()};
            // The list grows while it is walked, so the loop goes by index and reads the size anew
            // on each turn.
            for (qsizetype i = 0; i < pids.size(); ++i) {
                for (const ProcessEntry &child : snapshot->childrenByParentPID().value(pids[i]))
                    pids.append(child.pid);
            }
            // The first entry is the pane shell itself. It is left to `m_process`, which also has
            // to collect its exit.
            for (qint32 descendant : pids.mid(1))
                ::kill(descendant, SIGKILL);
        }
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    qint32 pid() const { return static_cast<qint32>(m_process.processId()); }

private:
    QString m_folder;
    QString m_agentCommand;
    QProcess m_process;
};

TEST(ProcessSnapshot, FindsAgentsTwoLevelsBelowARealProcess)
{
    const std::pair<QString, DetectedBinary> agents[] = {
        {"claude", DetectedBinary::claudeCode},
        {"codex", DetectedBinary::codex},
        {"opencode", DetectedBinary::openCode},
        {"gemini", DetectedBinary::geminiCLI},
    };
    for (const auto &[name, agent] : agents) {
        const AgentProcessTree tree(name);
        // A new cache holds nothing yet, so `ps` runs after this agent's tree is up. One cache
        // kept across the loop could answer with the table of the agent before.
        const std::optional<ProcessSnapshot> snapshot = ProcessSnapshotCache().snapshot(ProcessSnapshotCache::Clock::now());
        ASSERT_TRUE(snapshot.has_value());
        // "sh" names no agent, so the answer has to come from the tree. The same call without a
        // snapshot confirms it.
        EXPECT_EQ(detectBinary(u"sh", tree.pid(), snapshot), agent) << name.toStdString();
        EXPECT_EQ(detectBinary(u"sh", tree.pid(), std::nullopt), DetectedBinary::unknown);
    }
}

TEST(ProcessSnapshot, TheSharedCacheServesRepeatedCalls)
{
    int runs = 0;
    const CommandRunner counting = [&](const QStringList &arguments, double timeout) {
        ++runs;
        return runCommand(arguments, timeout);
    };
    // The count of one needs a shared cache with nothing fresh in it at this point. A call shortly
    // before would make this one a hit too and leave `runs` at 0.
    const std::optional<ProcessSnapshot> first = cachedProcessSnapshot(counting);
    ASSERT_TRUE(first.has_value());
    // Finding the test's own pid shows that the real `ps` output was parsed.
    EXPECT_TRUE(first->entriesByPID().contains(static_cast<qint32>(QCoreApplication::applicationPid())));
    EXPECT_TRUE(cachedProcessSnapshot(counting).has_value());
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace qm
