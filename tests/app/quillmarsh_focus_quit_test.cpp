// The built sidebar application records a focus span while a tmux client is attached;
// whatever ends it short of a crash (a quit, the terminal that started it closing, the X
// server going away) ends the span there, and a later start does not count the time
// between.

#include "base/sqlite_database.h"
#include "history/daily_project_activity_store.h"
#include "models/focus_span.h"

#include "support/test_files.h"
#include "support/tmux_test_server.h"
#include "support/wait_until.h"
#include "support/xvfb_server.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

namespace qm {
namespace {

// A terminal for the program under test: a pseudo-terminal whose other side the child
// takes as its controlling terminal and its standard input and output, as a shell
// started in a terminal window would. Closing it is closing the window.
class Terminal {
public:
    Terminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slavePath = ::ptsname(m_master);
    }
    ~Terminal() { close(); }
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    bool isOpen() const { return m_master >= 0 && !m_slavePath.empty(); }

    // For the child, between fork and exec: only calls that are safe there.
    std::function<void()> takeInChild() const
    {
        return [path = m_slavePath] {
            ::setsid();
            const int tty = ::open(path.c_str(), O_RDWR);
            for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
                ::dup2(tty, fd);
            if (tty > STDERR_FILENO)
                ::close(tty);
        };
    }

    // The kernel hangs up the child's side: its session gets SIGHUP.
    void close()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    std::string m_slavePath;
};

// The application in a home folder of its own, its tmux server (the test's private one)
// with a client attached, so that a pane has the focus.
struct FocusedSidebar {
    QString home = test::makeTempFolder(QStringLiteral("focus-home"));
    QString project = test::makeTempFolder(QStringLiteral("focus-project"));
    test::TmuxTestServer tmux{project};
    QString clientTty = tmux.attachClient(tmux.sessionName());
    // As on a desktop session: with a runtime folder, Qt warns of nothing during the start.
    QString runtimeFolder = test::makeTempFolder(QStringLiteral("focus-runtime"));
    // QT_LOGGING_RULES for the program, if any.
    QString loggingRules;

    QString historyPath() const { return home + QStringLiteral("/.quillmarsh/focus-history.sqlite"); }

    // Without a display unless one is given; `inChild` runs in the child before exec.
    void start(QProcess &process, const QByteArray &display = {}, std::function<void()> inChild = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Its history where a user's is, in the home folder (a test run's goes elsewhere).
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QUILLMARSH_TEST_RUN", "QT_LOGGING_RULES"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home);
        QFile::setPermissions(runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        if (!loggingRules.isEmpty())
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
        if (display.isEmpty()) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        }
        process.setProcessEnvironment(environment);
        // As from a terminal, whatever the test runner was started with.
        process.setChildProcessModifier([inChild] {
            ::signal(SIGHUP, SIG_DFL);
            if (inChild)
                inChild();
        });
        process.start(QStringLiteral(QM_QUILLMARSH_BINARY), {});
        process.waitForStarted(30000);
    }

    // The spans on disk, oldest first; none while the file cannot be read.
    QList<FocusSpan> spans() const
    {
        QList<FocusSpan> spans;
        std::optional<SqliteDatabase> database = SqliteDatabase::openReadOnlyLeavingNoFiles(historyPath());
        if (!database)
            return spans;
        SqliteStatement select = database->prepare(QStringLiteral("SELECT span_json FROM focus_spans ORDER BY started_at"));
        while (select.step() == SqliteStatement::Step::Row) {
            if (auto span = FocusSpan::fromJsonText(select.blob(0)))
                spans.append(*span);
        }
        return spans;
    }

    // Whether the daily activity file counts the span.
    bool dailyActivityCounts(const FocusSpan &span) const
    {
        const QString path = home + QStringLiteral("/.quillmarsh/daily-project-activity.json");
        return DailyProjectActivityStore::Counts::read(path).ingestedSpanIDs.contains(span.id);
    }

    // Until the history on disk holds `count` spans, the last one open (false when the
    // process ended first).
    bool waitForOpenSpan(QProcess &process, qsizetype count) const
    {
        const auto running = [&] { return !process.waitForFinished(0) && process.state() == QProcess::Running; };
        return test::waitUntil([&] {
                   const QList<FocusSpan> now = spans();
                   return !running() || (now.size() == count && now.last().isOpen());
               })
            && running();
    }
};

void expectEndedWithin(const FocusSpan &span, Date from, Date to)
{
    ASSERT_TRUE(span.endedAt) << "the span is still open";
    EXPECT_GE(span.endedAt->secondsSince1970(), from.secondsSince1970());
    EXPECT_LE(span.endedAt->secondsSince1970(), to.secondsSince1970());
    EXPECT_EQ(span.endedBecause, QStringLiteral("app_quit"));
}

// Closing the terminal that started it quits it as Quit does: the span ends then, and
// the next start on the same focus begins a span of its own instead of counting the
// time between as focus.
TEST(QuillmarshFocusQuit, ClosingItsTerminalEndsTheSpanThere)
{
    FocusedSidebar f;
    ASSERT_FALSE(f.clientTty.isEmpty());
    Terminal terminal;
    ASSERT_TRUE(terminal.isOpen());
    QProcess first;
    f.start(first, {}, terminal.takeInChild());
    ASSERT_TRUE(f.waitForOpenSpan(first, 1));

    const Date closed = Date::now();
    terminal.close();
    ASSERT_TRUE(first.waitForFinished(30000));
    const Date ended = Date::now();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const QList<FocusSpan> afterHangUp = f.spans();
    ASSERT_EQ(afterHangUp.size(), 1);
    expectEndedWithin(afterHangUp.first(), closed, ended);
    EXPECT_TRUE(f.dailyActivityCounts(afterHangUp.first()));

    const Date restarted = Date::now();
    QProcess second;
    f.start(second);
    ASSERT_TRUE(f.waitForOpenSpan(second, 2)) << second.readAllStandardError().toStdString();
    ::kill(pid_t(second.processId()), SIGTERM);
    ASSERT_TRUE(second.waitForFinished(30000));
    const QList<FocusSpan> afterRestart = f.spans();
    ASSERT_EQ(afterRestart.size(), 2);
    EXPECT_EQ(afterRestart.first(), afterHangUp.first()) << "the next start changed the span it found";
    EXPECT_GE(afterRestart.last().startedAt.secondsSince1970(), restarted.secondsSince1970());
    EXPECT_TRUE(afterRestart.last().endedAt);
}

// The X server goes away: Qt ends the process on its own, and the span still ends then,
// with the history and the daily activity written as a quit writes them, and the process
// ends with status 1, never by a signal. So also under logging rules that hide Qt's
// warnings, where the quit's steps once waited for a later message that comes while
// exit() already tears the process down: a crash there hit about one run in two, so each
// rule is tried several times.
TEST(QuillmarshFocusQuit, LosingTheDisplayEndsTheSpanThere)
{
    const char *rules[] = {"", "*.warning=false", "*=false"};
    constexpr int runsPerRule = 6;
    for (const char *rule : rules) {
        for (int run = 0; run < runsPerRule; ++run) {
            const std::string label = std::string("rule \"") + rule + "\", run " + std::to_string(run);
            test::XvfbServer display;
            if (!display.isRunning())
                GTEST_SKIP() << "Xvfb could not start (is the xvfb package installed?)";
            FocusedSidebar f;
            ASSERT_FALSE(f.clientTty.isEmpty());
            f.loggingRules = QString::fromLatin1(rule);
            QProcess process;
            f.start(process, display.displayName());
            ASSERT_TRUE(f.waitForOpenSpan(process, 1)) << label << process.readAllStandardError().toStdString();

            const Date lost = Date::now();
            display.stop();
            ASSERT_TRUE(process.waitForFinished(30000)) << label;
            const Date ended = Date::now();
            const QByteArray errors = process.readAllStandardError();
            ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << label << ": ended by a signal\n"
                                                                  << errors.toStdString();
            EXPECT_EQ(process.exitCode(), 1) << label << "\n" << errors.toStdString();
            // Qt's own words, unless the rules hide them.
            EXPECT_EQ(errors.contains("The X11 connection broke"), *rule == 0) << label << "\n" << errors.toStdString();
            const QList<FocusSpan> spans = f.spans();
            ASSERT_EQ(spans.size(), 1) << label;
            expectEndedWithin(spans.first(), lost, ended);
            EXPECT_TRUE(f.dailyActivityCounts(spans.first())) << label;
        }
    }
}

} // namespace
} // namespace qm
