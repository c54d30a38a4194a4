#include "probes/command_runner.h"

#include "base/utf8.h"
#include "probes/command_execution_environment.h"

#include <QtCore/QByteArray>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

// After the child has ended, a descendant that inherited a pipe could keep it open
// for ever; collect what arrives within this grace period and stop there.
constexpr auto kDrainGraceAfterExit = std::chrono::milliseconds(250);

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() { reset(); }
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

struct Pipe {
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    bool open()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        readEnd.reset(fds[0]);
        writeEnd.reset(fds[1]);
        return true;
    }
};

// The environment of the child: ours, with PATH replaced by the merged PATH.
class ChildEnvironment {
public:
    ChildEnvironment()
    {
        std::optional<QString> inheritedPath;
        for (char **entry = environ; entry && *entry; ++entry) {
            if (std::strncmp(*entry, "PATH=", 5) == 0) {
                inheritedPath = QString::fromLocal8Bit(*entry + 5);
                continue;
            }
            m_storage.emplace_back(*entry);
        }
        m_storage.push_back("PATH=" + CommandExecutionEnvironment::mergedPath(inheritedPath).toLocal8Bit());
        for (QByteArray &entry : m_storage)
            m_pointers.push_back(entry.data());
        m_pointers.push_back(nullptr);
    }
    char *const *data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char *> m_pointers;
};

int statusToExitCode(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return WTERMSIG(status);
    return status;
}

// One running child: its pid, a pidfd to wait on where the kernel has one, and the
// read ends of its two pipes.
class RunningChild {
public:
    RunningChild(pid_t pid, int stdoutFd, int stderrFd) : m_pid(pid)
    {
        m_streams[0].fd.reset(stdoutFd);
        m_streams[1].fd.reset(stderrFd);
        for (Stream &stream : m_streams)
            ::fcntl(stream.fd.get(), F_SETFL, ::fcntl(stream.fd.get(), F_GETFL) | O_NONBLOCK);
#ifdef SYS_pidfd_open
        m_pidfd.reset(int(::syscall(SYS_pidfd_open, pid, 0)));
#endif
    }

    ~RunningChild()
    {
        // Never leave a zombie behind, whatever path led here.
        if (!m_exited) {
            ::kill(m_pid, SIGKILL);
            reapBlocking();
        }
    }

    bool exited() const { return m_exited; }
    int status() const { return m_status; }
    bool pipesOpen() const { return m_streams[0].fd.isOpen() || m_streams[1].fd.isOpen(); }
    QByteArray takeOutput(int index) { return std::move(m_streams[index].bytes); }

    void signal(int signalNumber)
    {
        if (!m_exited)
            ::kill(m_pid, signalNumber);
    }

    // Drains the pipes and watches the child until `done()` holds or `until` passes.
    template <typename Done>
    void pump(Clock::time_point until, Done done)
    {
        while (!done()) {
            const auto now = Clock::now();
            if (now >= until)
                return;
            pollOnce(until - now);
        }
    }

    void reapBlocking()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        markExited(status);
    }

    void drainAvailable()
    {
        for (Stream &stream : m_streams)
            readAvailable(stream);
    }

private:
    struct Stream {
        FileDescriptor fd;
        QByteArray bytes;
    };

    void markExited(int status)
    {
        m_exited = true;
        m_status = status;
        m_pidfd.reset();
    }

    void checkExited()
    {
        if (m_exited)
            return;
        int status = 0;
        const pid_t result = ::waitpid(m_pid, &status, WNOHANG);
        if (result == m_pid)
            markExited(status);
    }

    static void readAvailable(Stream &stream)
    {
        if (!stream.fd.isOpen())
            return;
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(stream.fd.get(), buffer, sizeof buffer);
            if (count > 0) {
                stream.bytes.append(buffer, count);
                continue;
            }
            if (count == 0) {
                stream.fd.reset();
                return;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                stream.fd.reset();
            return;
        }
    }

    void pollOnce(Clock::duration remaining)
    {
        pollfd fds[3];
        int count = 0;
        for (Stream &stream : m_streams) {
            if (stream.fd.isOpen())
                fds[count++] = {stream.fd.get(), POLLIN, 0};
        }
        const bool watchPidfd = !m_exited && m_pidfd.isOpen();
        if (watchPidfd)
            fds[count++] = {m_pidfd.get(), POLLIN, 0};
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(remaining) + std::chrono::milliseconds(1);
        // Without a pidfd the exit can only be noticed by asking; do so often.
        if (!m_exited && !watchPidfd)
            wait = std::min(wait, std::chrono::milliseconds(count == 0 ? 2 : 20));
        if (count == 0) {
            ::poll(nullptr, 0, int(wait.count()));
        } else if (::poll(fds, nfds_t(count), int(wait.count())) < 0 && errno != EINTR) {
            for (Stream &stream : m_streams)
                stream.fd.reset();
        }
        drainAvailable();
        checkExited();
    }

    pid_t m_pid;
    Stream m_streams[2];
    FileDescriptor m_pidfd;
    bool m_exited = false;
    int m_status = 0;
};

Clock::time_point deadlineAfter(double seconds)
{
    const double bounded = std::clamp(seconds, 0.0, 1.0e7);
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
}

enum class OutputDecoding { Strict, Lossy };

QString decodeOutput(const QByteArray &bytes, OutputDecoding decoding)
{
    if (decoding == OutputDecoding::Lossy)
        return decodeUtf8Lossy(bytes);
    return decodeUtf8Strict(bytes).value_or(QString());
}

CommandResult runCommandDecoding(const QStringList &arguments, double timeout, OutputDecoding decoding)
{
    std::vector<QByteArray> argumentBytes;
    argumentBytes.reserve(size_t(arguments.size()) + 1);
    argumentBytes.emplace_back("/usr/bin/env");
    for (const QString &argument : arguments)
        argumentBytes.push_back(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    ChildEnvironment environment;

    Pipe out;
    Pipe err;
    if (!out.open() || !err.open())
        return {-1, QString(), QString::fromLocal8Bit(std::strerror(errno))};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.writeEnd.get(), STDERR_FILENO);
    // The child starts with default signal dispositions and an empty mask, whatever
    // the application ignores or blocks (SIGPIPE, for one).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t everySignal;
    sigset_t noSignal;
    sigfillset(&everySignal);
    sigemptyset(&noSignal);
    posix_spawnattr_setsigdefault(&attributes, &everySignal);
    posix_spawnattr_setsigmask(&attributes, &noSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int spawnError = ::posix_spawn(&pid, "/usr/bin/env", &actions, &attributes, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0)
        return {-1, QString(), QString::fromLocal8Bit(std::strerror(spawnError))};
    out.writeEnd.reset();
    err.writeEnd.reset();

    RunningChild child(pid, out.readEnd.release(), err.readEnd.release());
    bool timedOut = false;

    child.pump(deadlineAfter(timeout), [&] { return child.exited(); });
    if (!child.exited()) {
        timedOut = true;
        child.signal(SIGTERM);
        child.pump(Clock::now() + std::chrono::milliseconds(750), [&] { return child.exited(); });
        if (!child.exited()) {
            child.signal(SIGKILL);
            child.pump(Clock::now() + std::chrono::milliseconds(250), [&] { return child.exited(); });
        }
        if (!child.exited())
            child.reapBlocking();
        child.drainAvailable();
    } else if (child.pipesOpen()) {
        child.pump(Clock::now() + kDrainGraceAfterExit, [&] { return !child.pipesOpen(); });
    }

    CommandResult result;
    result.stdout = decodeOutput(child.takeOutput(0), decoding);
    result.stderr = decodeOutput(child.takeOutput(1), decoding);
    if (timedOut) {
        result.exitCode = -2;
        result.stderr += QStringLiteral("\n[runCommand timeout: %1s]").arg(qint64(std::trunc(timeout)));
    } else {
        result.exitCode = statusToExitCode(child.status());
    }
    return result;
}

} // namespace

CommandResult runCommand(const QStringList &arguments, double timeout)
{
    return runCommandDecoding(arguments, timeout, OutputDecoding::Strict);
}

CommandResult runCommandLossy(const QStringList &arguments, double timeout)
{
    return runCommandDecoding(arguments, timeout, OutputDecoding::Lossy);
}

} // namespace qm
