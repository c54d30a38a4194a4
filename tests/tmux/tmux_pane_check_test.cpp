/*
 * Tests the quick pane check on literal tmux output lines, against tmux servers started by the
 * tests, and through the ordering of session pane entries. The server tests create panes, wait
 * until tmux reports the expected command, then compare quickPaneCheck's answer with the folder
 * and IDs they set up. The wait matters because a fresh pane may still report its shell. Agent
 * detection goes through a recording runner, which shows whether the check had to ask ps.
 */
#include "tmux/tmux_pane_check.h"

#include "support/test_files.h"
#include "support/tmux_test_server.h"
#include "support/wait_until.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

using TmuxPaneCheckProbe::parsePaneCheckOutput;

// Passes every command to the real runner and keeps the argument lists.
struct RecordingRunner {
    // Shared with the lambda from runner(), so a copy of that lambda still appends to the list
    // that ranPs() reads.
    std::shared_ptr<QList<QStringList>> calls = std::make_shared<QList<QStringList>>();
    CommandRunner runner()
    {
        return [calls = calls](const QStringList &arguments, double timeout) {
            calls->append(arguments);
            return runCommand(arguments, timeout);
        };
    }
    bool ranPs() const
    {
        // value(0) yields an empty string for an empty argument list, where at(0) would assert.
        return std::any_of(calls->begin(), calls->end(), [](const QStringList &a) { return a.value(0) == u"ps"; });
    }
};

TEST(TmuxPaneCheck, ParsesTheDisplayMessageLine)
{
    // The fields are pane ID, path, command, session, window, pane index, client TTY and pane PID.
    // The expected context lists them in another order, session first. The trailing newline must
    // not spoil the number 4242.
    const auto fields = parsePaneCheckOutput(u"%3\t/src/app\tnvim\twork\t2\t1\t/dev/pts/4\t4242\n");
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->check.context, (TmuxPaneContext{"work", "2", "1", "%3", "/src/app", "nvim", DetectedBinary::unknown}));
    EXPECT_EQ(fields->check.clientTTY, QStringLiteral("/dev/pts/4"));
    EXPECT_EQ(fields->panePID, 4242);

    // The last two fields are empty but their tabs are present, so the line still parses and both
    // values become nullopt, not "" or 0.
    const auto detached = parsePaneCheckOutput(u"%3\t/src/app\tnvim\twork\t2\t1\t\t");
    ASSERT_TRUE(detached.has_value());
    EXPECT_EQ(detached->check.clientTTY, std::nullopt);
    EXPECT_EQ(detached->panePID, std::nullopt);

    // In turn: seven fields where eight are needed, an empty pane ID, an empty path, an empty
    // line, and text without tabs.
    for (const char16_t *broken : {u"%3\t/src/app\tnvim\twork\t2\t1\t/dev/pts/4", u"\t/src/app\tnvim\twork\t2\t1\t\t1",
                                   u"%3\t\tnvim\twork\t2\t1\t\t1", u"", u"garbage"})
        EXPECT_EQ(parsePaneCheckOutput(broken), std::nullopt) << QString::fromUtf16(broken).toStdString();
}

TEST(TmuxPaneCheck, ReadsEscapedPathsWhateverTheyHold)
{
    // "\\t" and "\\n" reach the parser as a backslash and a letter, and it turns them into a real
    // tab and newline after splitting at the real tabs. A "|" is an ordinary character.
    const auto fields = parsePaneCheckOutput(u"%3\t/src/a|b\\tc\\nd\tzsh\two|rk\t2\t1\t/dev/pts/4\t4242\n");
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->check.context,
              (TmuxPaneContext{"wo|rk", "2", "1", "%3", "/src/a|b\tc\nd", "zsh", DetectedBinary::unknown}));
    EXPECT_EQ(fields->check.clientTTY, QStringLiteral("/dev/pts/4"));
    EXPECT_EQ(fields->panePID, 4242);
}

TEST(TmuxPaneCheck, ConfirmsAPaneOfARealServer)
{
    // The folder's name holds a space, a pipe, a tab and a newline, so the comparison below fails
    // if the path is split or left escaped.
    const QString folder = test::makeTempFolder(QStringLiteral("pane | check\tand\nmore"));
    test::TmuxTestServer server(folder, QStringLiteral("work"), QStringLiteral("sleep 60"));
    const QString paneID = server.firstPaneID();
    ASSERT_TRUE(test::waitUntil([&] { return server.paneFormat(paneID, "#{pane_current_command}") == u"sleep"; }));

    const std::optional<TmuxPaneCheck> targeted = quickPaneCheck(paneID);
    ASSERT_TRUE(targeted.has_value());
    EXPECT_EQ(targeted->context, (TmuxPaneContext{"work", "0", "0", paneID, folder, "sleep", DetectedBinary::unknown}));
    EXPECT_EQ(targeted->clientTTY, std::nullopt); // no client is attached

    // Without a target tmux answers for the pane it takes as current.
    const std::optional<TmuxPaneCheck> current = quickPaneCheck(std::nullopt);
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->context.paneID, paneID);

    const QString tty = server.attachClient(QStringLiteral("work"));
    ASSERT_FALSE(tty.isEmpty());
    EXPECT_EQ(quickPaneCheck(paneID)->clientTTY, tty);

    // A running server is not enough: an ID it does not know gives nullopt, not the current pane.
    EXPECT_EQ(quickPaneCheck(QStringLiteral("%999")), std::nullopt);
}

TEST(TmuxPaneCheck, NoServerNoPane)
{
    EXPECT_EQ(quickPaneCheck(QStringLiteral("%0")), std::nullopt);
    EXPECT_EQ(quickPaneCheck(std::nullopt), std::nullopt);
}

TEST(TmuxPaneCheck, FindsTheAgentInThePaneOrBelowIt)
{
    const QString folder = test::makeTempFolder(QStringLiteral("agents"));
    // A stand-in "node" (a shell under that name) runs the agent's script, so ps shows
    // "node <folder>/lib/claude/cli.js" on any machine.
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sh"), folder + QStringLiteral("/node")));
    test::writeFile(folder + QStringLiteral("/lib/claude/cli.js"), "sleep 60\n");
    // The pane runs a plain script; the agent is the script's child, and the pane's
    // foreground command stays "sh".
    test::writeFile(folder + QStringLiteral("/start.sh"), "PATH=\"$1:$PATH\" node \"$1/lib/claude/cli.js\" & wait\n");
    // start.sh gets the folder as $1 and puts it first in PATH, so "node" resolves to the link
    // made above.
    test::TmuxTestServer server(folder, QStringLiteral("work"), QStringLiteral("sh start.sh '") + folder + u'\'');
    const QString below = server.firstPaneID();
    // argv[0] "codex" is what tmux reports as the pane command.
    const QString named = server.newWindow(folder, QStringLiteral("bash -c 'exec -a codex sleep 60'"));
    // Both agents must be running before the checks. A check made too early would see bash in one
    // pane and no child in the other.
    ASSERT_TRUE(test::waitUntil([&] {
        return server.paneFormat(named, "#{pane_current_command}") == u"codex"
            && runCommand({"pgrep", "-f", folder + QStringLiteral("/lib/claude/cli.js")}, 8).succeeded();
    }));

    // The pane command "codex" settles the answer by itself, so the process list is not read.
    RecordingRunner nameOnly;
    const std::optional<TmuxPaneCheck> namedCheck = quickPaneCheck(named, nameOnly.runner());
    ASSERT_TRUE(namedCheck.has_value());
    EXPECT_EQ(namedCheck->context.detectedBinary, DetectedBinary::codex);
    EXPECT_FALSE(nameOnly.ranPs());

    // "sh" names no agent, so the check has to look through the pane's processes with ps.
    RecordingRunner tree;
    const std::optional<TmuxPaneCheck> belowCheck = quickPaneCheck(below, tree.runner());
    ASSERT_TRUE(belowCheck.has_value());
    EXPECT_EQ(belowCheck->context.currentCommand, QStringLiteral("sh"));
    EXPECT_EQ(belowCheck->context.detectedBinary, DetectedBinary::claudeCode);
    EXPECT_TRUE(tree.ranPs());
}

TEST(TmuxPaneCheck, OrdersSessionPanes)
{
    auto pane = [](const char *session, const char *window, const char *paneIndex, const char *paneID) {
        return SessionPaneEntry{session, window, paneIndex, paneID, "/", "zsh", DetectedBinary::unknown};
    };
    // Sessions sort without regard to case, windows as numbers (2 before 10) with "x" after them,
    // and an empty pane index comes last in its window. %10 and %9 share window 2 and pane 0;
    // their listed order and their text order agree.
    QList<SessionPaneEntry> panes{
        pane("beta", "0", "0", "%1"),  pane("Alpha", "10", "0", "%2"), pane("Alpha", "x", "0", "%3"),
        pane("Alpha", "2", "1", "%4"), pane("Alpha", "2", "0", "%10"), pane("Alpha", "2", "0", "%9"),
        pane("Alpha", "2", "", "%6"),
    };
    const auto sortedIDs = [](QList<SessionPaneEntry> list) {
        std::stable_sort(list.begin(), list.end(), sessionPaneLess);
        QStringList ids;
        for (const SessionPaneEntry &entry : list)
            ids << entry.paneID;
        return ids;
    };
    EXPECT_EQ(sortedIDs(panes), (QStringList{"%10", "%9", "%4", "%6", "%2", "%3", "%1"}));
    // Names that differ only in case keep the order tmux listed them in.
    EXPECT_EQ(sortedIDs({pane("main", "1", "0", "%1"), pane("Main", "0", "0", "%2")}), (QStringList{"%1", "%2"}));
    // In both calls the second entry has the lower window number and still stays second, so the
    // window does not break a tie between such names.
    EXPECT_EQ(sortedIDs({pane("Main", "1", "0", "%2"), pane("main", "0", "0", "%1")}), (QStringList{"%2", "%1"}));
}

} // namespace
} // namespace qm
