#pragma once

#include <QtCore/QObject>

class QSocketNotifier;

namespace qm {

// Turns SIGINT and SIGTERM into a Qt signal on the main thread (through a self-pipe,
// since nothing but write() is safe inside a signal handler), so both runtime modes
// leave their event loop and shut down in order instead of dying mid-write.
class TerminationSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignalWatcher(QObject *parent = nullptr);
    ~TerminationSignalWatcher() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qm
