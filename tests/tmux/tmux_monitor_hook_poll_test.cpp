/*
 * Follows a hook file from the decision whether to read it, through parsing it into a pane result,
 * to the state that the next poll starts from. The gate compares the file's time with the one last
 * applied; the poll then yields a result, reports no change or falls back. Applying a result
 * compares pane tokens and resets the bookkeeping when they differ. In the file poll tests all
 * outside commands fail, so their results rest on the file alone, and the reasons for a decision
 * are read back from the trace file.
 */
#include "tmux/tmux_monitor_hook_poll.h"

#include "probes/focus_trace.h"
#include "writable/writable_files.h"

#include "support/git_test_repository.h"
#include "support/probe_record_printers.h"
#include "support/scripted_command_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace TmuxPanePoll;
using Kind = HookPollOutcome::Kind;

// Every command fails, as when tmux has no server and the folder is no repository.
CommandResult failing(const QStringList &, double)
{
    return {1, {}, {}};
}

// Builds a record as the hook writes it: the marker and then eight fields, each ended by a zero
// byte. Session, window and pane index are fixed, which is why the status texts below read
// "work:2.1".
QByteArray v2Record(const QByteArray &event, const QByteArray &tty, const QByteArray &paneID, const QByteArray &path,
                    const QByteArray &command)
{
    QByteArray text = "quillmarsh-v2";
    // Added as a character, because a string literal would end at the zero byte and add nothing.
    text += '\0';
    for (const QByteArray &field : {event, tty, paneID, QByteArray("work"), QByteArray("2"), QByteArray("1"), path, command})
        text += field + '\0';
    return text;
}

// Skipping empty parts drops the piece after the last line break, so a trace without lines gives
// an empty list.
QStringList traceLines()
{
    return QString::fromUtf8(test::readFile(FocusTrace::focusTracePath())).split(u'\n', Qt::SkipEmptyParts);
}

// The trace lines without their time stamps.
QStringList traceMessages()
{
    QStringList messages;
    // Cuts at the first space only; the spaces within the message stay.
    for (const QString &line : traceLines())
        messages.append(line.section(u' ', 1));
    return messages;
}

TEST(TmuxHookFileGate, TrustsAFreshFileAndChecksAStaleOneAtMostOncePerInterval)
{
    const Date now = Date::fromReferenceSeconds(1000);
    const auto at = [](double seconds) { return std::optional(Date::fromReferenceSeconds(seconds)); };
    struct Case {
        std::optional<Date> file, applied, validated;
        HookFileGate gate;
        double age;
    };
    // With the clock at 1000, a file of 998 is 2 seconds old and still fresh, whatever the last
    // check was. One of 988 is stale: a check at 995 was 5 seconds ago and holds the next one
    // back, one at 990 was exactly 10 seconds ago and no longer does. A file time that differs
    // from the applied one, or is missing on either side, leads to a poll with age 0.
    const Case cases[] = {
        {at(998.5), at(998.5), std::nullopt, HookFileGate::skipFresh, 1.5},
        {at(998), at(998), at(999), HookFileGate::skipFresh, 2},
        {at(988), at(988), std::nullopt, HookFileGate::validate, 12},
        {at(988), at(988), at(995), HookFileGate::skipThrottled, 12},
        {at(988), at(988), at(990), HookFileGate::validate, 12},
        {at(999), at(998), std::nullopt, HookFileGate::poll, 0},
        {at(999), std::nullopt, std::nullopt, HookFileGate::poll, 0},
        {std::nullopt, at(998), std::nullopt, HookFileGate::poll, 0},
    };
    for (const Case &c : cases) {
        // The 10 is the interval in seconds between two checks of a stale file.
        const HookFileGateDecision decision = gateHookFile(c.file, c.applied, c.validated, 10, now);
        EXPECT_EQ(decision.gate, c.gate) << c.file.value_or(Date()).referenceSeconds();
        EXPECT_DOUBLE_EQ(decision.age, c.age);
    }
    EXPECT_EQ(hookGateTraceLine(HookFileGate::skipFresh, "/h/hook-context", 1.5),
              "poll skip reason=hook-unchanged-fresh hook=/h/hook-context age=1.50s pinned=-");
    EXPECT_EQ(hookGateTraceLine(HookFileGate::skipThrottled, "/h/hook-context", 12),
              "poll skip reason=hook-unchanged-stale-throttled hook=/h/hook-context age=12.00s pinned=-");
    // Ages are rounded to two decimals, so 12.345 reads as 12.35.
    EXPECT_EQ(hookGateTraceLine(HookFileGate::validate, "/h/hook-context", 12.345),
              "poll continue reason=hook-unchanged-stale-validate hook=/h/hook-context age=12.35s pinned=-");
}

TEST(TmuxHookFilePoll, FallsBackOnAFileItCannotUseAndSaysWhy)
{
    // The trace has to be switched on, since the test reads the reasons from it.
    test::ScopedEnvironmentVariable trace("QUILLMARSH_FOCUS_TRACE", QByteArray("1"));
    const QString folder = test::makeTempFolder();
    struct Case {
        const char *name;
        std::optional<QByteArray> content; // nullopt: no file
        QString trace;                     // empty: no line
    };
    // The explicit lengths are needed because the contents hold zero bytes, at which a plain
    // literal would be cut off. The short record counts 4 fields: the marker, "ev", "tty" and the
    // empty piece after the last zero byte. The garbage is split at its bar into 2.
    const Case cases[] = {
        {"missing", std::nullopt, "hook fallback reason=missing-or-unreadable path=%1"},
        {"not-utf8", QByteArray("quillmarsh-v2\0\xff\xfe", 16), "hook fallback reason=read-failed path=%1"},
        {"garbage", QByteArray("%3|/src/app"), "hook fallback reason=unexpected-format path=%1 fields=2"},
        {"short-v2", QByteArray("quillmarsh-v2\0ev\0tty\0", 21), "hook fallback reason=unexpected-format path=%1 fields=4"},
    };
    for (const Case &c : cases) {
        const QString path = folder + u'/' + c.name;
        if (c.content)
            test::writeFile(path, *c.content);
        // Each case must find its own line only, so the lines of the one before are removed.
        QFile::remove(FocusTrace::focusTracePath());
        const HookPollOutcome outcome = pollWithHookFile(path, std::nullopt, std::nullopt, true, Date::now(), failing);
        EXPECT_EQ(outcome.kind, Kind::fallback) << c.name;
        EXPECT_EQ(traceMessages(), QStringList{c.trace.arg(path)}) << c.name;
    }
    QFile::remove(FocusTrace::focusTracePath());
    // With no path at all there is no file to complain about, so the fallback leaves no trace
    // line.
    EXPECT_EQ(pollWithHookFile(std::nullopt, std::nullopt, std::nullopt, true, Date::now(), failing).kind, Kind::fallback);
    EXPECT_TRUE(traceLines().isEmpty());
}

TEST(TmuxHookFilePoll, UsesAChangedFileAsWrittenWhenTmuxDoesNotKnowItsPane)
{
    test::ScopedEnvironmentVariable trace("QUILLMARSH_FOCUS_TRACE", QByteArray("1"));
    const QString path = test::makeTempFolder() + QStringLiteral("/hook-context");
    test::writeFile(path, v2Record("after-select-window", "", "%3", "/src/app", "claude"));
    // Read from the file system and also used as the current time, so the test does not depend on
    // how long writing the file took.
    const Date mtime = *fileModificationDate(path);

    // Nothing was applied before, so the file counts as changed and is used even though tmux
    // cannot confirm its pane.
    const HookPollOutcome outcome = pollWithHookFile(path, std::nullopt, std::nullopt, true, mtime, failing);
    ASSERT_EQ(outcome.kind, Kind::hookResult);
    EXPECT_EQ(outcome.mtime, mtime);
    const HookSnapshot &snapshot = *outcome.snapshot;
    EXPECT_EQ(snapshot.eventName, "after-select-window");
    // The record's empty terminal field becomes a missing value, shown as "unknown-tty" in the
    // status and as "-" in the trace.
    EXPECT_EQ(snapshot.poll.clientTTY, std::nullopt);
    const TmuxPollResult &result = snapshot.poll.result;
    EXPECT_EQ(result.pane, (TmuxPaneContext{"work", "2", "1", "%3", "/src/app", "claude", DetectedBinary::claudeCode}));
    // The token joins pane id and path, so a change of folder within the same pane counts as a new
    // pane too.
    EXPECT_EQ(result.paneToken, "%3|/src/app");
    EXPECT_EQ(result.detectionSource, "hook-after-select-window");
    EXPECT_EQ(result.statusText, "Focused work:2.1 @ unknown-tty [hook-after-select-window] / no git repo");
    // Without a repository the pane's own folder serves as the project, while the git root stays
    // unset.
    EXPECT_EQ(result.projectRootPath, "/src/app");
    EXPECT_EQ(result.gitRootPath, std::nullopt);
    EXPECT_EQ(traceMessages(), QStringList{"hook result event=after-select-window tty=- pane=%3 session=work window=2 "
                                           "index=1 path=/src/app command=claude"});

    // A record without an event name was written by the plain hook.
    test::writeFile(path, v2Record("", "/dev/pts/7", "%3", "/src/app", "zsh"));
    // The applied time is set 5 seconds back so that the rewritten file counts as changed even if
    // both writes got the same time stamp.
    const HookPollOutcome plain = pollWithHookFile(path, mtime.addingSeconds(-5), std::nullopt, true, Date::now(), failing);
    ASSERT_EQ(plain.kind, Kind::hookResult);
    EXPECT_EQ(plain.snapshot->poll.result.detectionSource, "hook");
    EXPECT_EQ(plain.snapshot->poll.clientTTY, "/dev/pts/7");
    EXPECT_EQ(plain.snapshot->poll.result.statusText, "Focused work:2.1 @ /dev/pts/7 [hook] / no git repo");
}

TEST(TmuxHookFilePoll, AnUnchangedFileIsSkippedWhileFreshAndOnlyReusedWhenStaleIfItsPaneIsConfirmed)
{
    test::ScopedEnvironmentVariable trace("QUILLMARSH_FOCUS_TRACE", QByteArray("1"));
    const QString path = test::makeTempFolder() + QStringLiteral("/hook-context");
    test::writeFile(path, v2Record("after-select-pane", "", "%3", "/src/app", "zsh"));
    const Date mtime = *fileModificationDate(path);

    // Only 1.5 seconds old and already applied, so the poll ends before tmux is asked.
    EXPECT_EQ(pollWithHookFile(path, mtime, std::nullopt, true, mtime.addingSeconds(1.5), failing).kind, Kind::unchanged);
    EXPECT_TRUE(traceLines().isEmpty());

    // The application checks an old file's pane with tmux; a pane tmux no longer knows
    // is not trusted.
    const Date later = mtime.addingSeconds(12);
    // The flag set to true asks for the pane to be confirmed. Tmux fails here, so the stale file
    // is refused, whereas the call below with false accepts it.
    EXPECT_EQ(pollWithHookFile(path, mtime, std::nullopt, true, later, failing).kind, Kind::fallback);
    // The service profile reuses the file as it is.
    const HookPollOutcome reused = pollWithHookFile(path, mtime, "%3|/src/app", false, later, failing);
    ASSERT_EQ(reused.kind, Kind::hookResult);
    EXPECT_EQ(reused.mtime, mtime);
    EXPECT_EQ(reused.snapshot->poll.result.paneToken, "%3|/src/app");
    EXPECT_EQ(traceMessages(), (QStringList{"hook fallback reason=stale-unchanged-unresolved path=" + path + " age=12.00s",
                                            "hook reuse reason=stale-unchanged path=" + path + " age=12.00s pane=%3"}));
}

// Finding the repository costs a git command, so it is spared while the pane token stays the same.
TEST(TmuxPollResultBuilding, LooksUpTheProjectOnlyForANewPane)
{
    const test::GitTestRepository repo = test::GitTestRepository::create(QStringLiteral("shop"));
    repo.commitFile("README.md", "hi\n", "Start");
    // A folder below the root, so that the root found has to differ from the pane's path.
    const QString sub = repo.filePath("src");
    test::writeFile(sub + "/main.c", "int main;\n");
    const QString plain = test::makeTempFolder(QStringLiteral("plain"));
    const QString root = QFileInfo(repo.path()).canonicalFilePath();
    const Date now = Date::fromReferenceSeconds(5000);

    struct Case {
        QString path;
        std::optional<QString> tty;
        std::optional<QString> previousToken;
        QString status;
        std::optional<QString> gitRoot, projectRoot;
        int gitCalls;
    };
    // The first case has no earlier token and the second a different one, so both look the project
    // up, with one git call each. In the third the token already matches: no git call, no roots,
    // and a status text without its last part. An empty terminal name is treated like a missing
    // one.
    const Case cases[] = {
        {sub, "/dev/pts/3", std::nullopt, "Focused main:1.0 @ /dev/pts/3 [hook] / " + QFileInfo(root).fileName(), root, root, 1},
        {plain, "", "%1|/elsewhere", "Focused main:1.0 @ unknown-tty [hook] / no git repo", std::nullopt, plain, 1},
        {sub, std::nullopt, "%1|" + sub, "Focused main:1.0 @ unknown-tty [hook]", std::nullopt, std::nullopt, 0},
    };
    for (const Case &c : cases) {
        test::ScriptedCommandRunner runner;
        const TmuxPaneContext pane{"main", "1", "0", "%1", c.path, "zsh", DetectedBinary::unknown};
        const TmuxPollResult result = buildResult(pane, c.tty, "hook", c.previousToken, now, runner.runner());
        EXPECT_EQ(result.statusText, c.status);
        EXPECT_EQ(result.gitRootPath, c.gitRoot) << c.status.toStdString();
        EXPECT_EQ(result.projectRootPath, c.projectRoot) << c.status.toStdString();
        EXPECT_EQ(result.pane, pane);
        EXPECT_EQ(result.paneToken, "%1|" + c.path);
        EXPECT_EQ(result.detectionSource, "hook");
        EXPECT_EQ(result.updatedAt, now);
        // These fields are not the pane poll's to fill and must stay unset, so that they are not
        // taken for fresh data.
        EXPECT_FALSE(result.sessionPanes || result.gitHistory || result.gitStatusEntries || result.clearStaleContext);
        // Counting the git calls shows that the lookup was really skipped, not just its result
        // dropped.
        EXPECT_EQ(runner.count(test::ScriptedCommandRunner::startsWith({"git"})), c.gitCalls) << c.status.toStdString();
    }
}

TEST(TmuxPollApplying, ANewPaneResetsTheGitAndFileTreeBookkeepingAndKeepsTheClient)
{
    TmuxMonitorState state;
    state.lastPaneToken = "%1|/a";
    state.lastClientTTY = "/dev/pts/1";
    state.lastGitHash = 77;
    state.lastFileTreeSignature = 5;
    state.lastFileTreeProjectPath = "/a";
    const Date now = Date::fromReferenceSeconds(100);

    TmuxPollResult same;
    same.pane = TmuxPaneContext{"main", "1", "0", "%1", "/a", "zsh", DetectedBinary::unknown};
    same.paneToken = "%1|/a";
    // The result's token equals the previous one, so the bookkeeping stays. The missing terminal
    // does not erase the known client either, as the pane is still there.
    AppliedPoll applied = applyPollSnapshot(state, {same, std::nullopt}, "%1|/a", std::nullopt, now);
    EXPECT_FALSE(applied.paneChanged);
    EXPECT_EQ(state.lastGitHash, 77u);
    EXPECT_EQ(state.lastFileTreeSignature, 5u);
    EXPECT_EQ(state.lastClientTTY, "/dev/pts/1");

    // Same pane id, different folder: enough to change the token.
    TmuxPollResult moved = same;
    moved.pane->currentPath = "/b/src";
    moved.paneToken = "%1|/b/src";
    moved.gitRootPath = "/b";
    // Differs from the git root on purpose, to show which of the two the file tree bookkeeping
    // takes over.
    moved.projectRootPath = "/main-checkout";
    applied = applyPollSnapshot(state, {moved, "/dev/pts/2"}, "%1|/a", std::nullopt, now);
    EXPECT_TRUE(applied.paneChanged);
    EXPECT_EQ(state.lastPaneToken, "%1|/b/src");
    EXPECT_EQ(state.lastClientTTY, "/dev/pts/2");
    // The old project's hash and signature must go, or the new project's data could be compared
    // with them.
    EXPECT_EQ(state.lastGitHash, 0u);
    EXPECT_EQ(state.lastFileTreeSignature, std::nullopt);
    EXPECT_EQ(state.lastFileTreeProjectPath, "/main-checkout");

    // Set again because the step before cleared it; otherwise the next check would pass without
    // anything being reset.
    state.lastFileTreeSignature = 9;
    // Losing the pane altogether also forgets the client, unlike a result that has a pane but no
    // terminal.
    applied = applyPollSnapshot(state, {noPaneResult(now), std::nullopt}, "%1|/b/src", std::nullopt, now);
    EXPECT_TRUE(applied.paneChanged);
    EXPECT_EQ(state.lastPaneToken, std::nullopt);
    EXPECT_EQ(state.lastClientTTY, std::nullopt);
    EXPECT_EQ(state.lastFileTreeSignature, std::nullopt);
    EXPECT_EQ(state.lastFileTreeProjectPath, std::nullopt);
}

// A single poll without a pane may be a passing gap, so the project data survives the first four.
TEST(TmuxPollApplying, TheFifthPanelessResultInARowDropsTheStaleProjectData)
{
    TmuxMonitorState state;
    const Date now = Date::fromReferenceSeconds(100);
    TmuxPollResult withPane;
    withPane.pane = TmuxPaneContext{"main", "1", "0", "%1", "/a", "zsh", DetectedBinary::unknown};
    withPane.paneToken = "%1|/a";

    QList<bool> cleared;
    // Passes the state's own token back in, so each poll compares with what the one before it
    // left.
    const auto poll = [&](const TmuxPollResult &result) {
        cleared.append(applyPollSnapshot(state, {result, std::nullopt}, state.lastPaneToken, std::nullopt, now)
                           .result.clearStaleContext);
    };
    for (int i = 0; i < 6; ++i)
        poll(noPaneResult(now));
    poll(withPane);
    poll(noPaneResult(now));
    // Six polls without a pane give four times false, then true at the fifth and sixth. The pane
    // sets the count back, so the paneless poll after it counts as the first again and clears
    // nothing.
    EXPECT_EQ(cleared, (QList<bool>{false, false, false, false, true, true, false, false}));
    EXPECT_EQ(state.consecutiveNoPanePolls, 1);
}

TEST(TmuxPollApplying, AFreshHookResultEndsTheStaleFileThrottle)
{
    TmuxMonitorState state;
    const Date now = Date::fromReferenceSeconds(100);
    TmuxPollResult result;
    result.pane = TmuxPaneContext{"main", "1", "0", "%1", "/a", "zsh", DetectedBinary::unknown};
    result.paneToken = "%1|/a";

    // A stale file was checked 5 seconds ago, which would hold back another check.
    state.lastStaleHookValidationAt = Date::fromReferenceSeconds(95);
    // A result from a file 20 seconds old records the file's time but leaves the throttle in
    // place.
    applyPollSnapshot(state, {result, std::nullopt}, "%1|/a", Date::fromReferenceSeconds(80), now);
    EXPECT_EQ(state.lastHookMtime, Date::fromReferenceSeconds(80));
    EXPECT_EQ(state.lastStaleHookValidationAt, Date::fromReferenceSeconds(95));

    // This file is 1 second old. The earlier check concerned an older file, so its time is dropped
    // and does not delay the first check once this one goes stale.
    applyPollSnapshot(state, {result, std::nullopt}, "%1|/a", Date::fromReferenceSeconds(99), now);
    EXPECT_EQ(state.lastHookMtime, Date::fromReferenceSeconds(99));
    EXPECT_EQ(state.lastStaleHookValidationAt, std::nullopt);
}

} // namespace
} // namespace qm
