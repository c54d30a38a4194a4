#pragma once

#include <QtCore/QObject>

class QSocketNotifier;

namespace qm {

// Turns SIGINT, SIGTERM and SIGHUP (the terminal that started the program closing) into
// a Qt signal on the main thread, so both runtime modes leave their event loop and shut
// down in order instead of dying mid-write. The handler only sets two flags (the
// request, and the process's quit: see ProcessQuit) and writes to a self-pipe, since
// nothing more is safe inside it; the watcher reads the other end once the event loop
// runs.
class TerminationSignalWatcher : public QObject {
    Q_OBJECT
public:
    // Catches the signals from now on, for the rest of the process: a signal that comes
    // before any watcher exists waits in the pipe for one. Called first thing in main(),
    // before anything is read or written; a second call does nothing. A SIGHUP ignored
    // at start (nohup) stays ignored. Also unblocks the three signals, so that one a
    // launcher left blocked (and one already pending) reaches the handler.
    static void catchSignals();

    explicit TerminationSignalWatcher(QObject *parent = nullptr);
    ~TerminationSignalWatcher() override;

    // Whether a signal has come, from any thread, with or without a watcher; it changes
    // nothing, so the watcher still quits on that signal once its event loop runs. For the
    // start, between its steps (a quit asked for before the loop runs would be lost, and
    // the steps after it need not be done), and for work inside the loop that a quit makes
    // needless.
    static bool hasTerminationRequest();

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qm
