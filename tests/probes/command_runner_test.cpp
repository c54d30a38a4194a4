#include "probes/command_execution_environment.h"
#include "probes/command_runner.h"

#include "base/cancel_token.h"
#include "base/process_quit.h"
#include "support/wait_until.h"

#include "support/process_of_its_own.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <unistd.h>

namespace qm {
namespace {

TEST(MergedPath, KeepsInheritedOrderDropsDuplicatesAddsFallbacks)
{
    struct Case {
        std::optional<QString> inherited;
        QString expected;
    };
    const QString fallbacks = QStringLiteral(
        "/opt/homebrew/bin:/opt/homebrew/sbin:/usr/local/bin:/usr/local/sbin:/usr/bin:/bin:/usr/sbin:/sbin");
    const Case cases[] = {
        {std::nullopt, fallbacks},
        {QStringLiteral("/usr/bin:/home/me/bin"),
         QStringLiteral("/usr/bin:/home/me/bin:/opt/homebrew/bin:/opt/homebrew/sbin:/usr/local/bin:"
                        "/usr/local/sbin:/bin:/usr/sbin:/sbin")},
        {QStringLiteral(" /x :/x::"), QStringLiteral("/x:") + fallbacks},
        {QString(), fallbacks},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CommandExecutionEnvironment::mergedPath(c.inherited), c.expected)
            << c.inherited.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(CommandRunner, ReportsExitCodeAndBothStreams)
{
    const CommandResult ok = runCommand({QStringLiteral("sh"), QStringLiteral("-c"),
                                         QStringLiteral("printf out; printf err >&2")},
                                        8);
    EXPECT_EQ(ok, (CommandResult{0, QStringLiteral("out"), QStringLiteral("err")}));

    const CommandResult failed = runCommand({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo no; exit 1")}, 8);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.stdout, QStringLiteral("no\n"));
    EXPECT_FALSE(failed.stderr.contains(QStringLiteral("timeout")));
}

TEST(CommandRunner, MissingProgramIsEnvsOwnFailureNotALaunchFailure)
{
    const CommandResult result = runCommand({QStringLiteral("quillmarsh-no-such-program")}, 8);
    EXPECT_EQ(result.exitCode, 127);
    EXPECT_TRUE(result.stderr.contains(QStringLiteral("quillmarsh-no-such-program")));
}

// A program found the way env's PATH search finds it, for names and folders of every kind.
TEST(CommandRunner, FindsTheProgramAsEnvWouldAndStartsItDirectly)
{
    const QString root = test::makeTempFolder();
    const auto script = [&](const QString &path, const QByteArray &body, QFile::Permissions permissions) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        test::writeFile(path, body);
        QFile::setPermissions(path, permissions);
    };
    const auto runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto notRunnable = QFile::ReadOwner | QFile::WriteOwner;
    script(root + "/first/tool", "#!/bin/sh\necho first \"$0\" \"$@\"\n", notRunnable); // skipped, as execvp does
    QDir().mkpath(root + "/second/tool");                                             // a folder: skipped too
    script(root + "/third/tool", "#!/bin/sh\necho third \"$@\"\n", runnable);
    script(root + "/third/bare", "echo no interpreter line\n", runnable);              // runs through sh
    script(root + "/third/locked", "#!/bin/sh\n", notRunnable);
    const test::ScopedEnvironmentVariable path(
        "PATH", QFile::encodeName(root + "/first:" + root + "/second:" + root + "/third:/usr/bin:/bin"));

    struct Case {
        QStringList arguments;
        int exitCode;
        QString stdout;
    };
    const Case cases[] = {
        {{"tool", "a b"}, 0, "third a b\n"},
        {{"bare"}, 0, "no interpreter line\n"},
        {{root + "/third/tool", "direct"}, 0, "third direct\n"},
        {{"locked"}, 126, ""},
        {{"quillmarsh-no-such-program"}, 127, ""},
        {{root + "/nowhere/tool"}, 127, ""},
    };
    for (const Case &c : cases) {
        const CommandResult result = runCommand(c.arguments, 8);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString() << result.stderr.toStdString();
        EXPECT_EQ(result.stdout, c.stdout) << c.arguments.join(u' ').toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(result.stderr.contains(QFileInfo(c.arguments.first()).fileName()))
                << result.stderr.toStdString();
        }
    }

    // What was found is not held against a change: the file gone, the next folder's runs;
    // a PATH of other folders, their programs.
    QFile::remove(root + "/third/tool");
    script(root + "/fourth/tool", "#!/bin/sh\necho fourth\n", runnable);
    const test::ScopedEnvironmentVariable otherPath("PATH", QFile::encodeName(root + "/fourth:/usr/bin:/bin"));
    EXPECT_EQ(runCommand({QStringLiteral("tool")}, 8).stdout, QStringLiteral("fourth\n"));
}

TEST(CommandRunner, PassesTheMergedPathToTheChild)
{
    const test::ScopedEnvironmentVariable path("PATH", QByteArray("/usr/bin:/bin"));
    const CommandResult result = runCommand({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("printf %s \"$PATH\"")}, 8);
    EXPECT_EQ(result.stdout, CommandExecutionEnvironment::mergedPath(QStringLiteral("/usr/bin:/bin")));
}

// One name in another encoding (Latin-1 "café") must not blank out a whole listing; the
// file viewer's runner, which shows a file's content, still takes such bytes as no text.
TEST(CommandRunner, OutputThatIsNotUtf8KeepsItsValidPartsExceptForTheViewer)
{
    const QStringList latin1 = {QStringLiteral("sh"), QStringLiteral("-c"),
                                QStringLiteral("printf 'a.txt\\0caf\\351.txt\\0z.txt'; printf 'caf\\351' >&2")};
    const CommandResult listing = runCommand(latin1, 8);
    EXPECT_EQ(listing, (CommandResult{0, QStringLiteral("a.txt\0caf\uFFFD.txt\0z.txt"), QStringLiteral("caf\uFFFD")}));

    const CommandResult content = runCommandWithOutputLimit(latin1, 8, -1);
    EXPECT_EQ(content, (CommandResult{0, QString(), QString()}));
}

// Reading one pipe to its end before the other deadlocks once the other fills up;
// that would come back as a time-out.
TEST(CommandRunner, DrainsBothLargeStreamsWhileTheChildRuns)
{
    QElapsedTimer timer;
    timer.start();
    const CommandResult result = runCommand(
        {QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("head -c 1048576 /dev/zero | tr '\\0' e >&2; head -c 1048576 /dev/zero | tr '\\0' o")},
        20);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.stdout.size(), 1048576);
    EXPECT_EQ(result.stderr.size(), 1048576);
    // Well below the time-out, with room for a loaded machine.
    EXPECT_LT(timer.elapsed(), 15000);
}

// Output beyond the call's limit ends the child at once instead of being gathered
// until the time-out: the beginning is kept, cut at a character boundary.
TEST(CommandRunner, OutputBeyondTheLimitEndsTheChildAndIsMarkedTruncated)
{
    QElapsedTimer timer;
    timer.start();
    // Endless output without a line break, and a child that ignores SIGPIPE and SIGTERM.
    const CommandResult endless = runCommandWithOutputLimit(
        {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("yes | tr -d '\\n'")}, 8, 100000);
    EXPECT_TRUE(endless.truncated);
    EXPECT_NE(endless.exitCode, -2);
    EXPECT_EQ(endless.stdout, QString(100000, u'y'));

    const CommandResult stubborn = runCommandWithOutputLimit(
        {QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("trap '' TERM PIPE; while :; do printf 'éééééééééé' 2>/dev/null; done")},
        8, 4095);
    EXPECT_TRUE(stubborn.truncated);
    // 2,047 whole characters of two bytes each; the half of the next one is dropped.
    EXPECT_EQ(stubborn.stdout, QString(2047, u'é'));
    // Either child kept until its time-out would take 8 s.
    EXPECT_LT(timer.elapsed(), 7000);

    const CommandResult within = runCommandWithOutputLimit({QStringLiteral("printf"), QStringLiteral("short")}, 8, 5);
    EXPECT_EQ(within, (CommandResult{0, QStringLiteral("short"), QString(), false}));
}

TEST(CommandRunner, TimeOutTerminatesAndAppendsTheNote)
{
    QElapsedTimer timer;
    timer.start();
    const CommandResult result = runCommand({QStringLiteral("sh"), QStringLiteral("-c"),
                                             QStringLiteral("echo started; exec sleep 10")},
                                            1.5);
    EXPECT_EQ(result.exitCode, -2);
    EXPECT_EQ(result.stdout, QStringLiteral("started\n"));
    EXPECT_TRUE(result.stderr.endsWith(QStringLiteral("\n[runCommand timeout: 1s]"))) << result.stderr.toStdString();
    // Not waited for: the child would sleep 10 s.
    EXPECT_LT(timer.elapsed(), 8000);
}

TEST(CommandRunner, ChildIgnoringTerminateIsKilledAndReaped)
{
    const QString pidFile = test::makeTempFolder() + QStringLiteral("/pid");
    QElapsedTimer timer;
    timer.start();
    const CommandResult result = runCommand(
        {QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("trap '' TERM; echo $$ > '%1'; while :; do sleep 0.05; done").arg(pidFile)},
        1);
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(result.exitCode, -2);
    EXPECT_TRUE(result.stderr.endsWith(QStringLiteral("[runCommand timeout: 1s]")));
    // The time-out, the grace after SIGTERM, then SIGKILL; a loaded machine only adds.
    EXPECT_GE(elapsed, 1700);
    EXPECT_LT(elapsed, 6000);

    const QByteArray pid = test::readFile(pidFile).trimmed();
    ASSERT_FALSE(pid.isEmpty());
    // Reaped: no process (not even a zombie) is left with that id as our child.
    const CommandResult ps = runCommand({QStringLiteral("ps"), QStringLiteral("-o"), QStringLiteral("stat="),
                                         QStringLiteral("-p"), QString::fromLatin1(pid)},
                                        8);
    EXPECT_TRUE(ps.stdout.trimmed().isEmpty()) << ps.stdout.toStdString();
}

// The owner of the work that runs a command cancels it: the child is ended (as at a
// time-out), not waited for; work cancelled before it starts a child starts none.
TEST(CommandRunner, ACancelOfTheCallingWorkEndsTheChild)
{
    const QString pidFile = test::makeTempFolder() + QStringLiteral("/pid");
    const CancelToken token;
    CommandResult result;
    std::thread worker([&] {
        const CancelToken::Scope scope(token);
        result = runCommand({QStringLiteral("sh"), QStringLiteral("-c"),
                             QStringLiteral("echo $$ > '%1'; exec sleep 60").arg(pidFile)},
                            120);
    });
    ASSERT_TRUE(test::waitUntil([&] { return !test::readFile(pidFile).trimmed().isEmpty(); }));
    token.cancel();
    worker.join();
    EXPECT_EQ(result.exitCode, -3);
    EXPECT_TRUE(result.stderr.endsWith(QStringLiteral("[runCommand cancelled]"))) << result.stderr.toStdString();
    const pid_t pid = pid_t(test::readFile(pidFile).trimmed().toInt());
    EXPECT_NE(::kill(pid, 0), 0) << "the child is ended and reaped";

    const CancelToken::Scope scope(token);
    const QString marker = test::makeTempFolder() + QStringLiteral("/ran");
    EXPECT_EQ(runCommand({QStringLiteral("touch"), marker}, 8).exitCode, -3);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// Programs first on PATH that stand in for the real ones, each a shell script.
QString fakePrograms(const QList<std::pair<QString, QByteArray>> &programs)
{
    const QString folder = test::makeTempFolder(QStringLiteral("fake-programs"));
    for (const auto &[name, body] : programs) {
        test::writeFile(folder + u'/' + name, "#!/bin/sh\n" + body);
        QFile::setPermissions(folder + u'/' + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

const QStringList psListing{QStringLiteral("ps"), QStringLiteral("-axo"), QStringLiteral("pid=")};
const QStringList tmuxHook{QStringLiteral("tmux"), QStringLiteral("set-hook"), QStringLiteral("-g"),
                           QStringLiteral("client-focus-in"), QStringLiteral("run-shell true")};

// Once the process quits, no command starts, the ones that only read as well as the
// others: the quit would have to wait for it.
TEST(CommandRunner, OnceTheProcessQuitsNoCommandIsLaunched)
{
    test::expectInProcessOfItsOwn([] {
        const QString marks = test::makeTempFolder(QStringLiteral("marks"));
        const QString fakes = fakePrograms({{QStringLiteral("ps"), "touch \"$MARKS/ps\"\n"},
                                            {QStringLiteral("tmux"), "touch \"$MARKS/tmux\"\n"}});
        const test::ScopedEnvironmentVariable path("PATH", QFile::encodeName(fakes) + ":/usr/bin:/bin");
        const test::ScopedEnvironmentVariable marksFolder("MARKS", QFile::encodeName(marks));
        ProcessQuit::begin();
        for (const QStringList &arguments : {psListing, tmuxHook, QStringList{QStringLiteral("touch"), marks + "/touch"}}) {
            const CommandResult result = runCommand(arguments, 8);
            EXPECT_EQ(result.exitCode, -3) << arguments.join(u' ').toStdString();
            EXPECT_TRUE(result.stderr.endsWith(QStringLiteral("[runCommand cancelled]"))) << result.stderr.toStdString();
        }
        EXPECT_EQ(QDir(marks).entryList(QDir::Files), QStringList()) << "launched";
    });
}

// A quit ends a running command that only reads as a cancel does, at once, and lets one
// that may change something run to its end.
TEST(CommandRunner, TheQuitEndsARunningQueryAndLetsAWriterFinish)
{
    test::expectInProcessOfItsOwn([] {
        const QString marks = test::makeTempFolder(QStringLiteral("marks"));
        // The query would take a minute; the writer ends once it is let go.
        const QString fakes = fakePrograms(
            {{QStringLiteral("ps"), "echo $$ > \"$MARKS/ps-pid\"\nexec sleep 60\n"},
             {QStringLiteral("tmux"), "touch \"$MARKS/tmux-started\"\n"
                                      "while [ ! -e \"$MARKS/release\" ]; do sleep 0.02; done\necho written\n"}});
        const test::ScopedEnvironmentVariable path("PATH", QFile::encodeName(fakes) + ":/usr/bin:/bin");
        const test::ScopedEnvironmentVariable marksFolder("MARKS", QFile::encodeName(marks));
        CommandResult query;
        CommandResult writer;
        std::thread queryThread([&] { query = runCommand(psListing, 120); });
        std::thread writerThread([&] { writer = runCommand(tmuxHook, 120); });
        EXPECT_TRUE(test::waitUntil([&] {
            return !test::readFile(marks + "/ps-pid").trimmed().isEmpty() && QFileInfo::exists(marks + "/tmux-started");
        })) << "the two commands never ran together";
        ProcessQuit::begin();
        queryThread.join();
        // Only now: the writer was still running when the query ended.
        test::writeFile(marks + "/release", {});
        writerThread.join();

        EXPECT_EQ(query.exitCode, -3);
        EXPECT_TRUE(query.stderr.endsWith(QStringLiteral("[runCommand cancelled]"))) << query.stderr.toStdString();
        const pid_t pid = pid_t(test::readFile(marks + "/ps-pid").trimmed().toInt());
        EXPECT_NE(::kill(pid, 0), 0) << "the query's process is ended and reaped";
        EXPECT_EQ(writer.exitCode, 0) << writer.stderr.toStdString();
        EXPECT_EQ(writer.stdout, QStringLiteral("written\n"));
    });
}

// Our child processes, zombies included, from the parent field of /proc/<pid>/stat.
QStringList childProcesses()
{
    QStringList children;
    const QString self = QString::number(::getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray stat = test::readFile(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        // "pid (command) state ppid ...": the command may hold blanks and parentheses.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self.toLatin1())
            children.append(pid + u' ' + QString::fromLatin1(fields[0]));
    }
    return children;
}

TEST(CommandRunner, LeavesNoChildAndNoOpenDescriptorBehind)
{
    const auto openDescriptors = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files).size(); };
    const qsizetype before = openDescriptors();
    for (int i = 0; i < 20; ++i)
        runCommand({QStringLiteral("true")}, 8);
    runCommand({QStringLiteral("quillmarsh-no-such-program")}, 8);
    runCommand({QStringLiteral("sleep"), QStringLiteral("5")}, 0.2);
    runCommand({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("trap '' TERM; sleep 5; sleep 5")}, 0.2);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(childProcesses().join(u',').toStdString(), "");
}

TEST(CommandRunner, DescendantHoldingThePipeDoesNotHoldTheCaller)
{
    const QString pidFile = test::makeTempFolder() + QStringLiteral("/pid");
    // The descendant outlives any wait of the caller's: the call comes back while it
    // still holds the pipe, or not before the test's deadline.
    QElapsedTimer timer;
    timer.start();
    const CommandResult result = runCommand(
        {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("sleep 120 & echo $! > '%1'; echo done").arg(pidFile)},
        240);
    const qint64 elapsed = timer.elapsed();
    const pid_t descendant = pid_t(test::readFile(pidFile).trimmed().toInt());
    ASSERT_GT(descendant, 0);
    const bool descendantAlive = ::kill(descendant, 0) == 0;
    ::kill(descendant, SIGKILL);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.stdout, QStringLiteral("done\n"));
    EXPECT_TRUE(descendantAlive) << "the call waited for the descendant to end";
    EXPECT_LT(elapsed, 30000);
}

} // namespace
} // namespace qm
