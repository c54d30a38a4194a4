#pragma once

// One sidebar application per user and home folder. The first one listens on a local
// socket named after the user id and the home folder; a second launch reaches it
// there, asks it to show its sidebar, and ends.

#include <QtCore/QObject>
#include <QtCore/QString>

class QLocalServer;

namespace qm {

class RunningInstanceChannel : public QObject {
    Q_OBJECT
public:
    // "quillmarsh-<user id>-<hash of the home folder>".
    static QString serverName(uint userID, const QString &homePath);
    // For this process's user and home.
    static QString defaultServerName();

    // Asks an instance listening on `name` to show its sidebar; true when one was
    // there to ask. Waits at most `timeoutMilliseconds` (the only wait of a second
    // launch, before anything else exists).
    static bool notifyRunningInstance(const QString &name, int timeoutMilliseconds = 2000);
    // notifyRunningInstance(), tried again and again for up to `timeoutMilliseconds`:
    // for a launch that knows an instance runs (it holds the lock) but may not listen
    // yet. True when the request got there.
    static bool handOverToRunningInstance(const QString &name, int timeoutMilliseconds = 5000);

    explicit RunningInstanceChannel(QObject *parent = nullptr);
    ~RunningInstanceChannel() override;

    // Starts listening, replacing a socket that no process serves any more; false when
    // the name cannot be taken.
    bool listen(const QString &name);

signals:
    // A later launch asked this instance to show itself.
    void reopenRequested();

private:
    void acceptConnections();

    QLocalServer *m_server = nullptr;
};

} // namespace qm
