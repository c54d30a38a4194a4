#include "support/tmux_test_server.h"

#include "support/wait_until.h"

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <gtest/gtest.h>

namespace qm::test {

namespace {

QStringList withCommand(QStringList arguments, const QString &command)
{
    if (!command.isEmpty())
        arguments << command;
    return arguments;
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
    tmux({QStringLiteral("kill-server")});
    for (const auto &client : m_clients) {
        client->closeWriteChannel();
        if (!client->waitForFinished(2000)) {
            client->kill();
            client->waitForFinished(2000);
        }
    }
}

bool TmuxTestServer::isRunning() const
{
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
    return result.succeeded() ? result.stdout.trimmed() : QString();
}

QString TmuxTestServer::newSession(const QString &name, const QString &folder, const QString &command)
{
    const CommandResult result = tmux(withCommand({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"), name,
                                                   QStringLiteral("-c"), folder, QStringLiteral("-x"), QStringLiteral("160"),
                                                   QStringLiteral("-y"), QStringLiteral("48"), QStringLiteral("-P"),
                                                   QStringLiteral("-F"), QStringLiteral("#{pane_id}")},
                                                  command));
    return readyPane(result);
}

QString TmuxTestServer::newWindow(const QString &folder, const QString &command)
{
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
    const QStringList before = clientTTYs();
    // `script` gives the client a pseudo-terminal, so it is an ordinary client with a tty.
    auto client = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    client->setProcessEnvironment(environment);
    client->start(QStringLiteral("script"), {QStringLiteral("-qfc"), QStringLiteral("tmux attach-session -t '") + session + u'\'',
                                             QStringLiteral("/dev/null")});
    if (!client->waitForStarted(30000))
        return QString();
    m_clients.push_back(std::move(client));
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
