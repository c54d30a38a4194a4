/*
 * Drives a real tmux server through its command line. Calls go through tmux(), and the functions
 * that create a pane hand their result to readyPane(), which holds them back until the pane is
 * usable. Attached clients are separate child processes kept in m_clients, because they must stay
 * alive beside the test and be reaped by the destructor. The server is chosen by the environment
 * alone, so setUpTestEnvironment() must come before the first object.
 */
#include "support/tmux_test_server.h"

#include "support/wait_until.h"

#include <QtCore/QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {

namespace {

// The command has to be the last argument; when there is none, nothing is added, rather than an
// empty argument.
QStringList withCommand(QStringList arguments, const QString &command)
{
    if (!command.isEmpty())
        arguments << command;
    return arguments;
}

// The null-terminated C strings of `texts`, as exec takes its arguments and environment.
struct CStrings {
    explicit CStrings(const QStringList &texts)
    {
        for (const QString &text : texts)
            owned.push_back(text.toLocal8Bit());
        // The pointers lead into `owned`, so this object must outlive the call that uses them and
        // `owned` must not change any more.
        for (QByteArray &text : owned)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
    }
    std::vector<QByteArray> owned;
    std::vector<char *> pointers;
};

// Starts `arguments` with `input` as its standard input and its output discarded; its pid,
// or -1. Through posix_spawn rather than QProcess: QProcess starts its child with a
// clone that shares the parent's memory, and the thread sanitizer's bookkeeping for
// that child then overwrites the test process's own (it forgets the other threads'
// synchronisation and stops the next thread start), so every threaded test that
// attaches a client would fail under it.
pid_t spawnClient(const QStringList &arguments, const QProcessEnvironment &environment, int input)
{
    CStrings argv(arguments);
    CStrings envp(environment.toStringList());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 stays open across exec, while the pipe's own ends are close-on-exec.
    // So the client never holds the write end, and closing ours gives it an end of file.
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // Returns the error number itself rather than setting errno. `arguments` must not be empty, as
    // its first entry is the program, looked up in PATH.
    const int error = posix_spawnp(&pid, argv.pointers.front(), &actions, nullptr, argv.pointers.data(), envp.pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

} // namespace

TmuxTestServer::TmuxTestServer(const QString &folder, const QString &sessionName, const QString &command)
    : m_sessionName(sessionName)
{
    EXPECT_FALSE(qEnvironmentVariableIsSet("TMUX")) << "a test must not reach the user's tmux server";
    m_firstPaneID = newSession(sessionName, folder, command);
    EXPECT_FALSE(m_firstPaneID.isEmpty()) << "tmux did not start";
}

TmuxTestServer::~TmuxTestServer()
{
    // Ending the server first makes the attached clients leave by themselves; closing their input
    // then ends `script` too.
    tmux({QStringLiteral("kill-server")});
    for (const Client &client : m_clients) {
        ::close(client.input);
        // waitpid also reaps the child, so a pid is killed only while it is still ours. After
        // SIGKILL the blocking wait is short and leaves no zombie.
        if (!waitUntil([&] { return waitpid(client.pid, nullptr, WNOHANG) == client.pid; }, 2000)) {
            ::kill(client.pid, SIGKILL);
            waitpid(client.pid, nullptr, 0);
        }
    }
}

bool TmuxTestServer::isRunning() const
{
    // Without a target, has-session fails when no server answers, so this also tells that the
    // server is gone.
    return tmux({QStringLiteral("has-session")}).succeeded();
}

QStringList TmuxTestServer::paneIDs() const
{
    const CommandResult result = tmux({QStringLiteral("list-panes"), QStringLiteral("-a"), QStringLiteral("-F"), QStringLiteral("#{pane_id}")});
    return result.stdout.split(u'\n', Qt::SkipEmptyParts);
}

QString TmuxTestServer::paneFormat(const QString &paneID, const QString &format) const
{
    const CommandResult result = tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"), paneID, format});
    // The trimming removes tmux's newline. A format that expands to nothing looks the same as a
    // failure here.
    return result.succeeded() ? result.stdout.trimmed() : QString();
}

QString TmuxTestServer::newSession(const QString &name, const QString &folder, const QString &command)
{
    // A detached session has no client to take its size from, so 160 by 48 is given. `-P -F`
    // prints the new pane's id, such as "%0", which readyPane() reads.
    const CommandResult result = tmux(withCommand({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"), name,
                                                   QStringLiteral("-c"), folder, QStringLiteral("-x"), QStringLiteral("160"),
                                                   QStringLiteral("-y"), QStringLiteral("48"), QStringLiteral("-P"),
                                                   QStringLiteral("-F"), QStringLiteral("#{pane_id}")},
                                                  command));
    return readyPane(result);
}

QString TmuxTestServer::newWindow(const QString &folder, const QString &command)
{
    // The colon makes the target a session rather than a window: "main:" asks for a new window at
    // the next free index of "main". `-d` keeps the current window selected.
    const CommandResult result = tmux(withCommand({QStringLiteral("new-window"), QStringLiteral("-d"), QStringLiteral("-t"),
                                                   m_sessionName + u':', QStringLiteral("-c"), folder, QStringLiteral("-P"),
                                                   QStringLiteral("-F"), QStringLiteral("#{pane_id}")},
                                                  command));
    return readyPane(result);
}

QString TmuxTestServer::splitWindow(const QString &folder, const QString &target)
{
    QStringList arguments{QStringLiteral("split-window"), QStringLiteral("-d")};
    if (!target.isEmpty())
        arguments << QStringLiteral("-t") << target;
    arguments << QStringLiteral("-c") << folder << QStringLiteral("-P") << QStringLiteral("-F") << QStringLiteral("#{pane_id}");
    return readyPane(tmux(arguments));
}

QString TmuxTestServer::readyPane(const CommandResult &created) const
{
    if (!created.succeeded())
        return QString();
    const QString paneID = created.stdout.trimmed();
    // Until the pane's process runs on its terminal, tmux has no current folder for it.
    waitUntil([&] {
        const CommandResult path = tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                                         paneID, QStringLiteral("#{pane_current_path}")});
        // A failing query ends the wait as well, or a pane that is already gone would cost the
        // whole time-out. The id is returned in either case.
        return !path.succeeded() || !path.stdout.trimmed().isEmpty();
    });
    return paneID;
}

QString TmuxTestServer::attachClient(const QString &session)
{
    const auto clientTTYs = [this] {
        return tmux({QStringLiteral("list-clients"), QStringLiteral("-F"), QStringLiteral("#{client_tty}")})
            .stdout.split(u'\n', Qt::SkipEmptyParts);
    };
    // Taken before the client starts, since the new one is recognised by its absence here: with
    // "/dev/pts/3" before and "/dev/pts/3", "/dev/pts/5" after, the result is "/dev/pts/5". Two
    // attachments at the same time could not be told apart.
    const QStringList before = clientTTYs();
    // `script` gives the client a pseudo-terminal, so it is an ordinary client with a tty.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // tmux needs a known terminal type to attach, and a test run without a terminal may have none.
    environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    int input[2];
    // Nothing is ever written to this pipe; its open write end only keeps `script` from seeing an
    // end of file and quitting.
    if (pipe2(input, O_CLOEXEC) != 0)
        return QString();
    const pid_t pid = spawnClient({QStringLiteral("script"), QStringLiteral("-qfc"),
                                   QStringLiteral("tmux attach-session -t '") + session + u'\'', QStringLiteral("/dev/null")},
                                  environment, input[0]);
    ::close(input[0]);
    if (pid < 0) {
        ::close(input[1]);
        return QString();
    }
    // Recorded before the wait, so that the destructor ends and reaps the client even if tmux
    // never lists it.
    m_clients.push_back({pid, input[1]});
    QString tty;
    waitUntil([&] {
        for (const QString &candidate : clientTTYs()) {
            if (!before.contains(candidate))
                tty = candidate;
        }
        return !tty.isEmpty();
    });
    return tty;
}

CommandResult TmuxTestServer::tmux(const QStringList &arguments) const
{
    return runCommand(QStringList{QStringLiteral("tmux")} + arguments, 8);
}

} // namespace qm::test
