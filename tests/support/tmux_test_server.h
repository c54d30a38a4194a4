#pragma once

#include "probes/command_runner.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <sys/types.h>
#include <vector>

namespace qm::test {

// A tmux server on the default socket under the test's private TMUX_TMPDIR, so the
// code under test finds it with a plain `tmux` and the user's server is never touched.
// It starts with one detached session; the destructor detaches the clients it
// attached and kills the server.
class TmuxTestServer {
public:
    // `command` runs in the first pane (tmux's default shell when empty).
    explicit TmuxTestServer(const QString &folder, const QString &sessionName = QStringLiteral("main"),
                            const QString &command = QString());
    ~TmuxTestServer();
    TmuxTestServer(const TmuxTestServer &) = delete;
    TmuxTestServer &operator=(const TmuxTestServer &) = delete;

    bool isRunning() const;
    const QString &sessionName() const { return m_sessionName; }
    // The pane of the first session, as created.
    const QString &firstPaneID() const { return m_firstPaneID; }
    // Every pane of every session, as tmux lists them.
    QStringList paneIDs() const;
    // One format of one pane ("#{pane_pid}", "#{pane_current_command}"...); empty on failure.
    QString paneFormat(const QString &paneID, const QString &format) const;

    // Another detached session, window or pane (beside `target`, the current pane when
    // empty); the new pane's id (empty on failure). Each returns once tmux knows the
    // pane's current folder, which it reads from the pane's process once that runs.
    QString newSession(const QString &name, const QString &folder, const QString &command = QString());
    QString newWindow(const QString &folder, const QString &command = QString());
    QString splitWindow(const QString &folder, const QString &target = QString());

    // Attaches a client with a terminal of its own to `session` and waits until tmux
    // lists it; the client's tty (empty on failure).
    QString attachClient(const QString &session);

    // Runs tmux with `arguments` against this server.
    CommandResult tmux(const QStringList &arguments) const;

private:
    // The new pane's id from a command's output, once its folder is known (or it ended).
    QString readyPane(const CommandResult &created) const;

    // An attached client: its process and the write end of its standard input, which
    // stays open while it runs.
    struct Client {
        pid_t pid;
        int input;
    };

    QString m_sessionName;
    QString m_firstPaneID;
    std::vector<Client> m_clients;
};

} // namespace qm::test
