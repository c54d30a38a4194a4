/*
 * Runs the server side of the API on one thread: an epoll loop accepts clients, lets each
 * connection object read its request, hands that request to the handler and sends the answer. The
 * connection table, the timers and the listening socket belong to that thread, so other threads
 * queue closures with post(), and an eventfd wakes the loop to run them. Work on a connection ends
 * in update(), which erases a finished connection or brings its epoll registration and timer in
 * line with its state. Each round waits until the next deadline at the latest, handles the events,
 * then expires timers.
 */
#include "api/compiler_api_listener.h"

#include "api/compiler_api_connection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm {

namespace {

// These tags travel in the same epoll field as connection ids, so they must stay outside the range
// of ids handed out.
constexpr quint64 wakeTag = 0;
constexpr quint64 listeningTag = 1;
// Bursts of clients (a load test, many agents polling at once) queue in the kernel
// rather than being refused.
constexpr int listenBacklog = 1024;
// Registrations are level-triggered: whatever does not fit into one batch is reported by the next
// wait.
constexpr int eventsPerWait = 64;
// Accepted per wake-up at most, so a steady stream of new clients cannot keep the loop
// from the connections it already has.
constexpr int acceptsPerWake = 64;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Zero tells update() to take the descriptor out of the epoll set. An empty mask would not be
// enough, because epoll reports EPOLLHUP and EPOLLERR even when they were not asked for.
std::uint32_t eventsFor(CompilerAPIConnection::Interest interest)
{
    switch (interest) {
    case CompilerAPIConnection::Interest::readable: return EPOLLIN | EPOLLRDHUP;
    case CompilerAPIConnection::Interest::writable: return EPOLLOUT;
    case CompilerAPIConnection::Interest::none: break;
    }
    return 0;
}

} // namespace

// A cap below 1 is raised to 1. The thread starts in the body, not in the initialiser list,
// because the queue, the mutex and the connection table it uses are declared after m_thread and
// are constructed later.
CompilerAPIListener::CompilerAPIListener(RequestHandler handler, int maximumConnections,
                                         CompilerAPIConnectionTimeouts timeouts)
    : m_handler(std::move(handler)), m_maximumConnections(std::max(1, maximumConnections)), m_timeouts(timeouts)
{
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_epoll >= 0 && m_wake >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = wakeTag;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
        m_thread = std::thread([this] { run(); });
    }
}

CompilerAPIListener::~CompilerAPIListener()
{
    if (m_thread.joinable()) {
        // Set by a command on the loop's own thread, so the flag needs no lock, and commands
        // queued earlier still run first. After the join nothing else uses the members, and the
        // rest is torn down directly; the epoll descriptor goes last because
        // closeListeningSocket() still needs it.
        post([this] { m_stopping = true; });
        m_thread.join();
    }
    closeListeningSocket();
    m_connections.clear();
    m_openConnections = 0;
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_epoll >= 0)
        ::close(m_epoll);
}

std::variant<quint16, QString> CompilerAPIListener::listen(quint16 port)
{
    // No thread means that the constructor did not get its epoll or eventfd descriptor, so nothing
    // could serve a socket.
    if (!m_thread.joinable())
        return systemError(errno ? errno : EMFILE);
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return systemError(errno);
    const int on = 1;
    // A port the previous run left in TIME_WAIT can be taken again at once.
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname() overwrites `address`, so for port 0 the value returned below is the port the
    // kernel picked.
    if (::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(descriptor, listenBacklog) != 0
        || ::getsockname(descriptor, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        // Saved first, because close() may change errno.
        const int error = errno;
        ::close(descriptor);
        return systemError(error);
    }
    // Set before the command is queued, so a close() that follows at once sees it, and its own
    // command runs after the adoption.
    m_listening = true;
    post([this, descriptor] { adoptListeningSocket(descriptor); });
    return quint16(ntohs(address.sin_port));
}

void CompilerAPIListener::close()
{
    // A second call finds false and returns without waiting.
    if (!m_listening.exchange(false))
        return;
    // Waits, so the port is free again when this returns.
    std::mutex mutex;
    std::condition_variable condition;
    bool closed = false;
    // The closure refers to locals of this call, which stay alive because the call waits for
    // `closed`. Notifying under the lock keeps `condition` from being destroyed before
    // notify_one() is done. Calling close() on the listener's thread would deadlock: the loop
    // would wait for a command only it can run.
    post([&] {
        closeListeningSocket();
        const std::lock_guard lock(mutex);
        closed = true;
        condition.notify_one();
    });
    std::unique_lock lock(mutex);
    condition.wait(lock, [&] { return closed; });
}

void CompilerAPIListener::respond(const PendingRequest &request, QByteArray response)
{
    // Counts what the socket has taken. If 3000 of 5000 bytes fit, the next send() fails with
    // EAGAIN, the loop ends, and the connection is told to go on from 3000. MSG_NOSIGNAL turns a
    // vanished client into an error instead of a SIGPIPE that would end the process.
    qsizetype sent = 0;
    while (sent < response.size()) {
        const ssize_t count = ::send(request.descriptor, response.constData() + sent, size_t(response.size() - sent),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0)
            sent += count;
        else if (count < 0 && errno == EINTR)
            continue;
        else
            break; // the listener's thread carries on, and meets any error itself
    }
    // Looked up by id on the loop's thread, as the table may only be read there; an id no longer
    // in it means there is nothing left to answer.
    post([this, connection = request.connection, response = std::move(response), sent]() mutable {
        const auto found = m_connections.find(connection);
        if (found == m_connections.end())
            return;
        found->second.connection->respond(std::move(response), sent);
        update(connection, found->second);
    });
}

void CompilerAPIListener::post(std::function<void()> command)
{
    // Read under the same lock as the push, so of several threads posting at once only the one
    // that found the queue empty writes to the eventfd.
    bool wasEmpty = false;
    {
        const std::lock_guard lock(m_commandMutex);
        wasEmpty = m_commands.empty();
        m_commands.push_back(std::move(command));
    }
    // One wake-up covers every command queued before the loop takes them.
    if (wasEmpty) {
        const std::uint64_t one = 1;
        while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
}

void CompilerAPIListener::runCommands()
{
    // The eventfd is cleared before the queue is taken. The other way round, a command queued
    // between the two steps would lose its wake-up and sit there until something else woke the
    // loop.
    std::uint64_t count = 0;
    while (::read(m_wake, &count, sizeof count) < 0 && errno == EINTR) {
    }
    std::vector<std::function<void()>> commands;
    {
        const std::lock_guard lock(m_commandMutex);
        // Swapped out so that commands run without the lock; a command may then call post()
        // itself.
        commands.swap(m_commands);
    }
    for (const std::function<void()> &command : commands)
        command();
}

void CompilerAPIListener::run()
{
    ::pthread_setname_np(::pthread_self(), "qm-compiler-api");
    epoll_event events[eventsPerWait];
    while (!m_stopping) {
        // On an error such as EINTR the count is -1, the inner loop is skipped and the next round
        // waits again.
        const int count = ::epoll_wait(m_epoll, events, eventsPerWait, nextTimeoutMilliseconds());
        for (int i = 0; i < count; ++i) {
            const quint64 tag = events[i].data.u64;
            if (tag == wakeTag)
                runCommands();
            else if (tag == listeningTag)
                acceptAll();
            else
                onEvents(tag, events[i].events);
        }
        expireTimers();
    }
}

void CompilerAPIListener::adoptListeningSocket(int descriptor)
{
    // Calling listen() again replaces the earlier socket, which is closed here first.
    closeListeningSocket();
    m_listeningSocket = descriptor;
    m_acceptResumesAt.reset();
    setAccepting(true);
}

void CompilerAPIListener::closeListeningSocket()
{
    if (m_listeningSocket < 0)
        return;
    // Must come before the descriptor is set to -1, since setAccepting() does nothing without a
    // socket.
    setAccepting(false);
    ::close(m_listeningSocket);
    m_listeningSocket = -1;
    m_acceptResumesAt.reset();
}

void CompilerAPIListener::setAccepting(bool accepting)
{
    // Keeps the calls idempotent: a socket is not added to the epoll set twice, nor removed when a
    // pause has already taken it out.
    if (accepting == m_accepting || m_listeningSocket < 0)
        return;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = listeningTag;
    ::epoll_ctl(m_epoll, accepting ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, m_listeningSocket, &event);
    m_accepting = accepting;
}

void CompilerAPIListener::acceptAll()
{
    for (int accepted = 0; accepted < acceptsPerWake && m_listeningSocket >= 0; ++accepted) {
        const int descriptor = ::accept4(m_listeningSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Waiting in the kernel's queue is better than being refused.
                setAccepting(false);
                // Left in the epoll set, the socket would be reported again at once for the
                // clients still queued, and the loop would spin. expireTimers() puts it back.
                m_acceptResumesAt = Clock::now() + std::chrono::milliseconds(acceptRetryMilliseconds);
            }
            return;
        }
        // With a cap of 256 and 256 entries, evicting one leaves 255 and the new client makes 256
        // again.
        if (qsizetype(m_connections.size()) >= m_maximumConnections && !evictOldestArriving()) {
            ::close(descriptor);
            continue;
        }
        const ConnectionId id = m_nextId++;
        // The reference survives a rehash but not an erase. judge() below may erase the entry, so
        // it must not be used after that call.
        Entry &entry = m_connections[id];
        entry.connection = std::make_unique<CompilerAPIConnection>(descriptor, m_timeouts);
        m_openConnections = int(m_connections.size());
        // A client usually sends its request right after connecting: read it now,
        // which often answers it before the connection ever waits.
        judge(id, entry, entry.connection->onReadable());
    }
}

bool CompilerAPIListener::evictOldestArriving()
{
    // The queue of read time-outs doubles as a list of connections by age, oldest first. Timers
    // with an outdated stamp belong to an earlier state or a connection that is gone, and are
    // dropped on the way.
    std::deque<Timer> &arriving = m_timers[m_timeouts.readMilliseconds];
    while (!arriving.empty()) {
        const Timer timer = arriving.front();
        arriving.pop_front();
        const auto found = m_connections.find(timer.connection);
        if (found != m_connections.end() && found->second.stamp == timer.stamp
            && found->second.connection->state() == CompilerAPIConnection::State::reading) {
            m_connections.erase(found);
            m_openConnections = int(m_connections.size());
            return true;
        }
    }
    return false;
}

void CompilerAPIListener::onEvents(ConnectionId id, std::uint32_t events)
{
    // Ids are not reused, so an event for a connection erased earlier in the same batch finds
    // nothing here instead of hitting a newer client.
    const auto found = m_connections.find(id);
    if (found == m_connections.end())
        return;
    Entry &entry = found->second;
    CompilerAPIConnection &connection = *entry.connection;
    if (connection.interest() == CompilerAPIConnection::Interest::readable) {
        // Hang-ups and errors also go to onReadable(), where the read itself meets them. The
        // return matters: judge() has already called update(), which may have erased the entry.
        if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
            judge(id, entry, connection.onReadable());
            return;
        }
    } else if (connection.interest() == CompilerAPIConnection::Interest::writable) {
        if (events & (EPOLLOUT | EPOLLHUP | EPOLLERR))
            connection.onWritable();
    }
    update(id, entry);
}

void CompilerAPIListener::judge(ConnectionId id, Entry &entry, std::optional<QByteArray> request)
{
    // Without an answer from the handler the connection stays open and waits for respond(). That
    // may be called from another thread before the handler has even returned; its command still
    // runs only after this call, on this thread.
    if (request) {
        if (std::optional<QByteArray> response = m_handler({id, entry.connection->descriptor()}, *request))
            entry.connection->respond(std::move(*response));
    }
    update(id, entry);
}

void CompilerAPIListener::update(ConnectionId id, Entry &entry)
{
    const CompilerAPIConnection &connection = *entry.connection;
    // Closing the descriptor also takes it out of the epoll set.
    if (connection.state() == CompilerAPIConnection::State::finished) {
        // Destroys `entry` and the connection with it, so callers must not touch either after
        // update().
        m_connections.erase(id);
        m_openConnections = int(m_connections.size());
        return;
    }
    // A connection waiting for its answer is out of the set: a client that hangs up
    // meanwhile would otherwise be reported again and again.
    const std::uint32_t wanted = eventsFor(connection.interest());
    // A new entry is added with EPOLL_CTL_ADD, a change from reading to writing is a MOD, and
    // waiting for an answer is a DEL, after which writing needs an ADD again.
    if (wanted != entry.events || (wanted != 0) != entry.registered) {
        epoll_event event{};
        event.events = wanted;
        event.data.u64 = id;
        if (wanted == 0) {
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.descriptor(), nullptr);
            entry.registered = false;
        } else {
            ::epoll_ctl(m_epoll, entry.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, connection.descriptor(), &event);
            entry.registered = true;
        }
        entry.events = wanted;
    }
    const int state = int(connection.state());
    // The timer starts on a change of state, not on each event, so a client sending byte by byte
    // does not push its deadline back. Raising the stamp cancels the old timer without searching
    // the queue for it.
    if (state != entry.timedState) {
        entry.timedState = state;
        ++entry.stamp;
        if (const int milliseconds = connection.timeoutMilliseconds(); milliseconds > 0)
            m_timers[milliseconds].push_back({Clock::now() + std::chrono::milliseconds(milliseconds), id, entry.stamp});
    }
}

void CompilerAPIListener::expireTimers()
{
    const Clock::time_point now = Clock::now();
    if (m_acceptResumesAt && *m_acceptResumesAt <= now) {
        m_acceptResumesAt.reset();
        setAccepting(true);
    }
    for (auto &[milliseconds, timers] : m_timers) {
        while (!timers.empty() && timers.front().deadline <= now) {
            // Copied and popped before judge() runs, since that may append timers, even to this
            // queue. Those have deadlines after `now`, so the loop still ends.
            const Timer timer = timers.front();
            timers.pop_front();
            const auto found = m_connections.find(timer.connection);
            if (found == m_connections.end() || found->second.stamp != timer.stamp)
                continue;
            judge(timer.connection, found->second, found->second.connection->onTimeout());
        }
    }
}

int CompilerAPIListener::nextTimeoutMilliseconds()
{
    std::optional<Clock::time_point> earliest = m_acceptResumesAt;
    for (auto &[milliseconds, timers] : m_timers) {
        // Fronts whose connection moved on are dropped, so they cannot wake the loop.
        while (!timers.empty()) {
            const auto found = m_connections.find(timers.front().connection);
            if (found != m_connections.end() && found->second.stamp == timers.front().stamp)
                break;
            timers.pop_front();
        }
        if (!timers.empty() && (!earliest || timers.front().deadline < *earliest))
            earliest = timers.front().deadline;
    }
    // epoll_wait() takes -1 as no time limit.
    if (!earliest)
        return -1;
    // Rounded up: with 0.4 ms left, rounding down would give 0 and the loop would spin until the
    // deadline. A deadline already past gives 0, and one 90 seconds away gives 60000, after which
    // the rest is worked out anew.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(*earliest - Clock::now());
    return int(std::clamp<std::chrono::milliseconds::rep>(remaining.count(), 0, 60000));
}

} // namespace qm
