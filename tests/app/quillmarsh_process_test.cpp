#include "app/running_instance_channel.h"

#include "service_test_support.h"
#include "support/test_files.h"
#include "support/wait_until.h"
#include "support/x11_connection_cutter.h"
#include "support/xvfb_server.h"

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>

#include <csignal>
#include <memory>
#include <optional>
#include <vector>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

// Started as from a terminal: SIGHUP does what it does by default (a test runner
// started with nohup would pass its ignored SIGHUP on).
void hangUpAsFromATerminal()
{
    ::signal(SIGHUP, SIG_DFL);
}

// The built executable in both modes: it comes up without a display and with an empty
// home folder, stays up, and leaves its event loop cleanly on SIGTERM, SIGINT and
// SIGHUP, the terminal that started it closing (exit status 0, not killed by the
// signal, so no core dump either).
TEST(QuillmarshProcess, StaysUpAndExitsCleanlyOnTerminationSignals)
{
    struct Case {
        const char *name;
        QStringList arguments;
        std::optional<QString> platform;
        int signalNumber;
    };
    const Case cases[] = {
        {"service, SIGTERM", {QStringLiteral("--compiler-api-service")}, std::nullopt, SIGTERM},
        {"service, SIGINT", {QStringLiteral("--compiler-api-service")}, std::nullopt, SIGINT},
        {"service, SIGHUP", {QStringLiteral("--compiler-api-service")}, std::nullopt, SIGHUP},
        {"app, SIGTERM", {}, QStringLiteral("offscreen"), SIGTERM},
        {"app, SIGINT", {}, QStringLiteral("offscreen"), SIGINT},
        {"app, SIGHUP", {}, QStringLiteral("offscreen"), SIGHUP},
    };
    for (const Case &c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), test::makeTempFolder(QStringLiteral("empty-home")));
        // Keeps the service off the default port, which a real service may hold.
        environment.insert(QStringLiteral("QUILLMARSH_COMPILER_API_PORT"), QString::number(test::freeLoopbackPort()));
        if (c.platform)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), *c.platform);

        QProcess process;
        process.setProcessEnvironment(environment);
        process.setReadChannel(QProcess::StandardError);
        process.setChildProcessModifier(hangUpAsFromATerminal);
        process.start(QStringLiteral(QM_QUILLMARSH_BINARY), c.arguments);
        ASSERT_TRUE(process.waitForStarted(30000)) << c.name;
        // Up, its signal handlers in place (before either of these): the service reports
        // its listener, the application listens for a second launch.
        const QString channel = QDir::tempPath() + u'/'
            + RunningInstanceChannel::serverName(::getuid(), environment.value(QStringLiteral("HOME")));
        QByteArray errors;
        ASSERT_TRUE(test::waitUntil([&] {
            process.waitForReadyRead(0);
            errors += process.readAllStandardError();
            return c.platform ? QFile::exists(channel) : errors.contains("Listening on 127.0.0.1:");
        })) << c.name << ": not up\n" << errors.toStdString();
        EXPECT_FALSE(process.waitForFinished(1500)) << c.name << ": ended early\n"
                                                    << process.readAllStandardError().toStdString();
        ASSERT_EQ(process.state(), QProcess::Running) << c.name;

        ::kill(pid_t(process.processId()), c.signalNumber);
        ASSERT_TRUE(process.waitForFinished(30000)) << c.name;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(process.exitCode(), 0) << c.name << "\n" << process.readAllStandardError().toStdString();
    }
}

// A signal that comes while the process starts, before its event loop runs, ends it
// as a quit does: status 0, not killed by the signal's default action, and the start
// gives way to it: the steps after it are never begun, so nothing is made in the home
// folder. The launcher here leaves the signals blocked, so the one sent at once waits for
// the very start of main() (and reaches whatever handler is in place by then).
TEST(QuillmarshProcess, ASignalDuringTheStartEndsItAsAQuitDoes)
{
    struct Case {
        const char *name;
        QStringList arguments;
        int signalNumber;
    };
    const Case cases[] = {
        {"service, SIGTERM", {QStringLiteral("--compiler-api-service")}, SIGTERM},
        {"service, SIGHUP", {QStringLiteral("--compiler-api-service")}, SIGHUP},
        {"app, SIGTERM", {}, SIGTERM},
        {"app, SIGINT", {}, SIGINT},
        {"app, SIGHUP", {}, SIGHUP},
    };
    for (const Case &c : cases) {
        QProcessEnvironment environment = test::headlessEnvironment(test::freeLoopbackPort());
        const QString home = test::makeTempFolder(QStringLiteral("early-home"));
        environment.insert(QStringLiteral("HOME"), home);
        if (c.arguments.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setChildProcessModifier([] {
            hangUpAsFromATerminal();
            sigset_t termination;
            sigemptyset(&termination);
            for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
                sigaddset(&termination, signalNumber);
            ::sigprocmask(SIG_BLOCK, &termination, nullptr);
        });
        process.start(QStringLiteral(QM_QUILLMARSH_BINARY), c.arguments);
        ASSERT_TRUE(process.waitForStarted(30000)) << c.name;
        ::kill(pid_t(process.processId()), c.signalNumber);
        const bool ended = process.waitForFinished(30000);
        if (!ended)
            process.kill();
        ASSERT_TRUE(ended) << c.name << ": still running";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(process.exitCode(), 0) << c.name << "\n" << process.readAllStandardError().toStdString();
        const QStringList made = QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(made.isEmpty()) << c.name << ": made " << made.join(u' ').toStdString();
    }
}

// A home folder with a data folder that a start would put right: group and others may
// read it, and a write killed before it ended left its temporary behind.
struct UntidyHome {
    QString home = test::makeTempFolder(QStringLiteral("no-display-home"));

    UntidyHome()
    {
        const QString data = home + QStringLiteral("/.quillmarsh");
        test::writeFile(data + QStringLiteral("/focus-history.sqlite"), "history");
        test::writeFile(data + QStringLiteral("/.daily-project-activity.json.0123456789abcdef0123456789abcdef.tmp"),
                        "{\"records\":");
        ::chmod(QFile::encodeName(data).constData(), 0755);
        for (const QString &name : QDir(data).entryList(QDir::Files | QDir::Hidden))
            ::chmod(QFile::encodeName(data + u'/' + name).constData(), 0644);
    }

    // Every entry of the home folder, with its mode.
    QStringList entries() const
    {
        QStringList found;
        const QDir::Filters filter = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
        for (const QString &folder : {home, home + QStringLiteral("/.quillmarsh")}) {
            for (const QFileInfo &entry : QDir(folder).entryInfoList(filter, QDir::Name)) {
                struct stat status {};
                ::lstat(QFile::encodeName(entry.filePath()).constData(), &status);
                found.append(QStringLiteral("%1 %2").arg(QDir(home).relativeFilePath(entry.filePath())).arg(status.st_mode & 0777, 0, 8));
            }
        }
        return found;
    }
};

// Runs the sidebar application with `environment` until it ends on its own: the exit
// status, or -1 when a signal ended it, and what it wrote on standard error.
struct FailedStart {
    int status = -1;
    QString errors;
};

FailedStart runUntilItEnds(const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QM_QUILLMARSH_BINARY), {});
    FailedStart result;
    if (!process.waitForStarted(30000))
        return result;
    if (!process.waitForFinished(30000))
        process.kill();
    process.waitForFinished(30000);
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    return result;
}

// A display that cannot be opened when the sidebar starts (none is set, or its X server
// is gone by the time Qt reaches it, as at a logout) ends the start with status 1 and one
// line on standard error that says so, whatever the logging rules hide: not with Qt's
// abort (a core file) and its advice to reinstall. Nothing in the home folder changes: the
// data folder keeps its modes and what it holds.
TEST(QuillmarshProcess, AStartWithoutADisplayEndsWithOneLine)
{
    // A display number no server answers on.
    int unused = 400;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused))
           || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(unused)))
        ++unused;
    const QString gone = QStringLiteral(":%1").arg(unused);
    struct Case {
        const char *name;
        std::optional<QString> display;
        QString rules;
        QString line;
    };
    const Case cases[] = {
        {"gone", gone, {}, QStringLiteral("could not connect to display ") + gone},
        {"none set", std::nullopt, {}, QStringLiteral("could not connect to display")},
        {"gone, platform warnings hidden", gone, QStringLiteral("qt.qpa.*=false"),
         QStringLiteral("could not open display ") + gone},
        {"none set, every message hidden", std::nullopt, QStringLiteral("*=false"),
         QStringLiteral("could not open a display (DISPLAY is not set)")},
    };
    for (const Case &c : cases) {
        const UntidyHome home;
        const QStringList before = home.entries();
        QProcessEnvironment environment = test::headlessEnvironment(test::freeLoopbackPort());
        environment.insert(QStringLiteral("HOME"), home.home);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (c.display)
            environment.insert(QStringLiteral("DISPLAY"), *c.display);
        if (!c.rules.isEmpty())
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), c.rules);
        const FailedStart start = runUntilItEnds(environment);
        EXPECT_EQ(start.status, 1) << c.name << "\n" << start.errors.toStdString();
        EXPECT_EQ(start.errors.toStdString(), ("Quillmarsh: cannot start: " + c.line + u'\n').toStdString()) << c.name;
        EXPECT_EQ(home.entries(), before) << c.name;
    }
}

// The display's server going away while the application object is made ends the start as
// a display that cannot be opened does, whatever the logging rules hide: not with Xlib's
// own line and its exit(), whose destructors of static objects run while Qt's threads may
// still log. The connection is cut at two steps: while Xlib still opens the display, before
// Qt's handler of a broken connection is in place, and at Qt's first question for a
// selection's owner, once that handler is in place: it warns, then Xlib calls exit().
TEST(QuillmarshProcess, AStartWhoseDisplayGoesMeanwhileEndsWithOneLine)
{
    test::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb could not start (is the xvfb package installed?)";
    using CutPoint = test::X11ConnectionCutter::CutPoint;
    constexpr quint8 getSelectionOwner = 23;
    struct Case {
        const char *name;
        CutPoint cut;
        QString rules;
    };
    const Case cases[] = {
        {"while Xlib opens it", CutPoint::afterSetup(), {}},
        {"while Xlib opens it, warnings hidden", CutPoint::afterSetup(), QStringLiteral("*.warning=false")},
        {"once Qt's handler is in place", CutPoint::atFirstRequest(getSelectionOwner), {}},
        {"once Qt's handler is in place, warnings hidden", CutPoint::atFirstRequest(getSelectionOwner),
         QStringLiteral("*.warning=false")},
        {"once Qt's handler is in place, the default category's warnings hidden",
         CutPoint::atFirstRequest(getSelectionOwner), QStringLiteral("default.warning=false")},
        {"once Qt's handler is in place, every message hidden", CutPoint::atFirstRequest(getSelectionOwner),
         QStringLiteral("*=false")},
    };
    for (const Case &c : cases) {
        const test::X11ConnectionCutter cutter(server.displayName(), c.cut);
        ASSERT_TRUE(cutter.isListening()) << c.name;
        const QString display = QString::fromLatin1(cutter.displayName());
        QProcessEnvironment environment = test::headlessEnvironment(test::freeLoopbackPort());
        environment.insert(QStringLiteral("HOME"), test::makeTempFolder(QStringLiteral("display-gone-home")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        if (!c.rules.isEmpty())
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), c.rules);
        const FailedStart start = runUntilItEnds(environment);
        EXPECT_EQ(cutter.cuts(), 1) << c.name << ": the start never reached the cut";
        EXPECT_EQ(start.status, 1) << c.name << "\n" << start.errors.toStdString();
        EXPECT_EQ(start.errors.toStdString(), "Quillmarsh: cannot start: could not open display " + display.toStdString() + "\n")
            << c.name;
    }
}

// The signals a process has set to be ignored and to be caught, from /proc.
struct SignalDispositions {
    quint64 ignored = 0;
    quint64 caught = 0;
    static bool has(quint64 mask, int signalNumber) { return mask & (quint64(1) << (signalNumber - 1)); }
};

SignalDispositions signalDispositions(qint64 pid)
{
    SignalDispositions dispositions;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return dispositions;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:"))
            dispositions.ignored = line.mid(7).trimmed().toULongLong(nullptr, 16);
        else if (line.startsWith("SigCgt:"))
            dispositions.caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
    }
    return dispositions;
}

// Started with nohup, the sidebar outlives its terminal as asked: SIGHUP stays ignored
// while SIGTERM still quits it.
TEST(QuillmarshProcess, StartedWithNohupItOutlivesItsTerminal)
{
    QProcessEnvironment environment = test::headlessEnvironment(test::freeLoopbackPort());
    const QString home = test::makeTempFolder(QStringLiteral("nohup-home"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
    process.start(QStringLiteral(QM_QUILLMARSH_BINARY), {});
    ASSERT_TRUE(process.waitForStarted(30000));
    // Up: its handlers were in place before it listens for a second launch.
    const QString channel = QDir::tempPath() + u'/' + RunningInstanceChannel::serverName(::getuid(), home);
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(channel) || process.state() != QProcess::Running; }));
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    const SignalDispositions dispositions = signalDispositions(process.processId());
    EXPECT_TRUE(SignalDispositions::has(dispositions.ignored, SIGHUP));
    EXPECT_FALSE(SignalDispositions::has(dispositions.caught, SIGHUP));
    EXPECT_TRUE(SignalDispositions::has(dispositions.caught, SIGTERM));

    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// The sidebar application without a display, in a home folder of its own, with a
// `tmux` first on PATH that records its start and then waits (for as long as the
// application lets it).
struct AppProcessFixture {
    QString home = test::makeTempFolder(QStringLiteral("app-home"));
    QString bin = test::makeTempFolder(QStringLiteral("app-bin"));

    AppProcessFixture()
    {
        // The mark is made by the shell itself: a `touch` child could still be exiting
        // when the application ends the script, and be left behind as an orphan.
        const QString script = QStringLiteral("#!/bin/sh\n: > \"%1/tmux-started\"\nexec sleep 60\n").arg(bin);
        test::writeFile(bin + QStringLiteral("/tmux"), script.toUtf8());
        QFile::setPermissions(bin + QStringLiteral("/tmux"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("PATH"), bin + u':' + environment.value(QStringLiteral("PATH")));
        return environment;
    }

    void start(QProcess &process) const
    {
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(QM_QUILLMARSH_BINARY), {});
    }
};

// Every process whose parent is this one (orphans come here while it is a subreaper).
QList<pid_t> childrenOf(pid_t parent)
{
    QList<pid_t> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const pid_t pid = pid_t(entry.toInt(&ok));
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == parent)
            children.append(pid);
    }
    return children;
}

TEST(QuillmarshProcess, TerminationLeavesNoChildProcessBehind)
{
    // Orphans of the application would become this process's children.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // However this test ends, the tests after it in this process adopt no orphans.
    const auto adoptNoMore = qScopeGuard([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
    AppProcessFixture f;
    QProcess process;
    f.start(process);
    ASSERT_TRUE(process.waitForStarted(30000));
    // A tmux call is under way when the signal comes.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(f.bin + QStringLiteral("/tmux-started")) && waited.elapsed() < 30000)
        process.waitForFinished(100);
    ASSERT_TRUE(QFile::exists(f.bin + QStringLiteral("/tmux-started"))) << process.readAllStandardError().toStdString();

    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QList<pid_t> left = childrenOf(::getpid());
    for (pid_t pid : left)
        ::kill(pid, SIGKILL);
    EXPECT_TRUE(left.isEmpty()) << left.size() << " process(es) outlived the application";
}

TEST(QuillmarshProcess, ASecondLaunchHandsOverToTheFirstAndEnds)
{
    AppProcessFixture f;
    QProcess first;
    f.start(first);
    ASSERT_TRUE(first.waitForStarted(30000));
    // Up and listening once its tmux monitor asks tmux something.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(f.bin + QStringLiteral("/tmux-started")) && waited.elapsed() < 30000)
        first.waitForFinished(100);
    ASSERT_TRUE(QFile::exists(f.bin + QStringLiteral("/tmux-started"))) << first.readAllStandardError().toStdString();
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcess second;
    f.start(second);
    ASSERT_TRUE(second.waitForFinished(30000)) << "the second launch stayed";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0);
}

// The built application, three launches at once in one home folder: one stays up, the
// others hand over to it and end with status 0.
TEST(QuillmarshProcess, LaunchesAtTheSameInstantLeaveOneSidebar)
{
    AppProcessFixture f;
    std::vector<std::unique_ptr<QProcess>> launches;
    for (int i = 0; i < 3; ++i) {
        launches.push_back(std::make_unique<QProcess>());
        f.start(*launches.back());
    }
    const auto running = [&] {
        std::vector<QProcess *> left;
        for (const auto &process : launches) {
            if (!process->waitForFinished(0) && process->state() != QProcess::NotRunning)
                left.push_back(process.get());
        }
        return left;
    };
    ASSERT_TRUE(test::waitUntil([&] { return running().size() <= 1; }, 30000)) << "more than one stayed";
    // The one left is the sidebar, not one still on its way out.
    EXPECT_FALSE(test::waitUntil([&] { return running().empty(); }, 1500));
    const std::vector<QProcess *> left = running();
    ASSERT_EQ(left.size(), 1u);
    for (const auto &process : launches) {
        if (process.get() == left.front())
            continue;
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }

    ::kill(pid_t(left.front()->processId()), SIGTERM);
    ASSERT_TRUE(left.front()->waitForFinished(30000));
    EXPECT_EQ(left.front()->exitCode(), 0);
}

} // namespace
} // namespace qm
