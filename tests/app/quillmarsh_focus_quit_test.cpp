// The built sidebar application records a focus span while a tmux client is attached;
// whatever ends it short of a crash (a quit, the terminal that started it closing, the X
// server going away) ends the span there, and a later start does not count the time
// between. A quit begins no command and ends the ones running that only read.

#include "base/sqlite_database.h"
#include "history/daily_project_activity_store.h"
#include "models/focus_span.h"

#include "support/git_test_repository.h"
#include "support/test_files.h"
#include "support/tmux_test_server.h"
#include "support/wait_until.h"
#include "support/xvfb_server.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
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
    // A folder first on the program's PATH, if any.
    QString programsFirst;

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
        if (!programsFirst.isEmpty())
            environment.insert(QStringLiteral("PATH"), programsFirst + u':' + environment.value(QStringLiteral("PATH")));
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

// Stand-ins for git, tmux and ps first on the program's PATH that note each run in one
// log: "start <ns> <pid> <program> <arguments>" as it begins (nanoseconds since 1970),
// then for git, which first takes 0.6 s as in a large repository, "done <ns> <pid>" when
// it ran to its end or "ended <ns> <pid>" when a signal ended it.
class CommandLog {
public:
    CommandLog()
    {
        for (const char *name : {"tmux", "ps"}) {
            const QString real = QStandardPaths::findExecutable(QString::fromLatin1(name));
            write(QString::fromLatin1(name), QStringLiteral("exec '%1' \"$@\"\n").arg(real));
        }
        const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
        write(QStringLiteral("git"),
              QStringLiteral("trap 'kill $! 2>/dev/null; echo \"ended $(date +%s%N) $$\" >> \"%1\"; exit 143' TERM\n"
                             "sleep 0.6 >/dev/null 2>&1 &\n"
                             "wait $!\n"
                             "'%2' \"$@\"\n"
                             "status=$?\n"
                             "echo \"done $(date +%s%N) $$\" >> \"%1\"\n"
                             "exit $status\n")
                  .arg(m_log, git));
    }

    const QString &folder() const { return m_folder; }

    struct Run {
        qint64 pid = 0;
        QString command;
        qint64 startedAt = 0;
        std::optional<qint64> doneAt;  // ran to its end
        std::optional<qint64> endedAt; // a signal ended it
    };

    QList<Run> runs() const
    {
        QList<Run> runs;
        for (const QByteArray &line : test::readFile(m_log).split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() < 3)
                continue;
            const qint64 at = words[1].toLongLong();
            const qint64 pid = words[2].toLongLong();
            if (words[0] == "start") {
                runs.append({pid, QString::fromUtf8(words.mid(3).join(' ')), at, {}, {}});
                continue;
            }
            for (Run &run : runs) {
                if (run.pid != pid)
                    continue;
                (words[0] == "done" ? run.doneAt : run.endedAt) = at;
            }
        }
        return runs;
    }

    static qint64 now() { return QDateTime::currentMSecsSinceEpoch() * 1000000; }

private:
    void write(const QString &name, const QString &body) const
    {
        const QString path = m_folder + u'/' + name;
        test::writeFile(path, ("#!/bin/sh\necho \"start $(date +%s%N) $$ " + name + " $*\" >> \"" + m_log + "\"\n" + body)
                                  .toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString m_folder = test::makeTempFolder(QStringLiteral("recording-programs"));
    QString m_log = test::makeTempFolder(QStringLiteral("recording-log")) + QStringLiteral("/runs");
};

// Once a quit comes, no refresh starts a command, and a git that reads is ended rather
// than waited for; also while the quit waits for a history that another process locks.
TEST(QuillmarshFocusQuit, AQuitBeginsNoCommandAndEndsTheQueriesUnderWay)
{
    FocusedSidebar f;
    ASSERT_FALSE(f.clientTty.isEmpty());
    test::GitTestRepository(f.project).git({QStringLiteral("init"), QStringLiteral("--quiet")});
    test::GitTestRepository(f.project).commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    const test::GitTestRepository other = test::GitTestRepository::create(QStringLiteral("other-project"));
    other.commitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("first"));
    ASSERT_FALSE(f.tmux.newWindow(other.path()).isEmpty());
    f.tmux.tmux({QStringLiteral("select-window"), QStringLiteral("-t"), f.tmux.sessionName() + QStringLiteral(":0")});
    CommandLog log;
    f.programsFirst = log.folder();
    QProcess process;
    f.start(process);
    ASSERT_TRUE(f.waitForOpenSpan(process, 1)) << process.readAllStandardError().toStdString();

    // The quit waits for the history's write as long as it may.
    std::optional<SqliteDatabase> lock = SqliteDatabase::open(f.historyPath(), SqliteDatabase::Mode::ReadWriteCreate);
    ASSERT_TRUE(lock);
    lock->setBusyTimeout(30000);
    ASSERT_TRUE(lock->exec(QStringLiteral("BEGIN IMMEDIATE")));

    // The other project's git data loads, one slow git after another.
    f.tmux.tmux({QStringLiteral("select-window"), QStringLiteral("-t"), f.tmux.sessionName() + QStringLiteral(":1")});
    const auto gitInOther = [&](const CommandLog::Run &run) {
        return run.command.startsWith(QStringLiteral("git ")) && run.command.contains(other.path());
    };
    // One that began a moment ago: it still has most of its time to run.
    ASSERT_TRUE(test::waitUntil([&] {
        const QList<CommandLog::Run> runs = log.runs();
        const qint64 now = CommandLog::now();
        return std::any_of(runs.cbegin(), runs.cend(), [&](const CommandLog::Run &run) {
            return gitInOther(run) && !run.doneAt && now - run.startedAt < 200'000'000;
        });
    })) << "no git ran in the other project";

    const qint64 signalled = CommandLog::now();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    lock->exec(QStringLiteral("ROLLBACK"));

    int runningAtTheSignal = 0;
    for (const CommandLog::Run &run : log.runs()) {
        // A git notes its start only once it runs: one launched as the signal came may
        // note it after. Such a run is ended as those running then are; none runs through.
        if (run.startedAt > signalled) {
            EXPECT_FALSE(run.doneAt) << "ran after the quit began: " << run.command.toStdString();
            continue;
        }
        if (!run.command.startsWith(QStringLiteral("git ")) || (run.doneAt && *run.doneAt <= signalled))
            continue;
        ++runningAtTheSignal;
        EXPECT_TRUE(run.endedAt && !run.doneAt) << "waited for: " << run.command.toStdString();
    }
    EXPECT_GT(runningAtTheSignal, 0);
}

} // namespace
} // namespace qm
