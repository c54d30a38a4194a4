#include "app/termination_signal_watcher.h"

#include "base/process_quit.h"

#include <QtCore/QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace qm {

namespace {

// [0] is written by the handler, [1] read by the watcher. Both ends never block: a full
// pipe already holds a request, and the watcher's notifier wakes on what is there.
int g_signalSockets[2] = {-1, -1};
// A signal came. Set by the handler itself, so that asking never has to take the byte
// the watcher's notifier quits on.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set inside a signal handler");

void handleSignal(int signalNumber)
{
    const int savedErrno = errno;
    g_requested.store(true);
    // From this instant no command begins and the running ones that only read end,
    // before the event loop has even seen the signal.
    ProcessQuit::begin();
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
    errno = savedErrno;
}

bool isIgnored(int signalNumber)
{
    struct sigaction current = {};
    return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

void TerminationSignalWatcher::catchSignals()
{
    if (g_signalSockets[0] >= 0
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalSockets) != 0)
        return;

    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t caught;
    sigemptyset(&caught);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        // Started with nohup: the user asked for it to outlive its terminal.
        if (signalNumber == SIGHUP && isIgnored(SIGHUP))
            continue;
        ::sigaction(signalNumber, &action, nullptr);
        sigaddset(&caught, signalNumber);
    }
    // Before any thread exists, so every thread inherits the mask.
    ::sigprocmask(SIG_UNBLOCK, &caught, nullptr);
    // A closed client socket must not end the process; writes report EPIPE instead.
    ::signal(SIGPIPE, SIG_IGN);
}

TerminationSignalWatcher::TerminationSignalWatcher(QObject *parent) : QObject(parent)
{
    catchSignals();
    if (g_signalSockets[1] < 0)
        return;
    m_notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignalWatcher::readSignal);
}

// The handlers stay: a signal during the last steps of the process then ends nothing
// half-way, and waits unread in the pipe.
TerminationSignalWatcher::~TerminationSignalWatcher() = default;

bool TerminationSignalWatcher::hasTerminationRequest()
{
    return g_requested.load();
}

void TerminationSignalWatcher::readSignal()
{
    unsigned char byte = 0;
    if (::read(g_signalSockets[1], &byte, 1) != 1)
        return;
    emit terminationRequested(byte);
}

} // namespace qm
