#include "probes/command_runner.h"

#include "base/cancel_token.h"
#include "base/process_quit.h"
#include "base/utf8.h"
#include "probes/program_lookup.h"
#include "probes/read_only_command.h"

#include <QtCore/QByteArray>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

// Not QProcess: the probes run on worker threads that have no event loop, and QProcess
// needs one (its waitFor... calls spin a private loop per call). Here one poll() waits
// on both pipes and on a pidfd of the child at once, so stdout and stderr are drained
// together (a child filling one pipe never blocks), the exit is seen without SIGCHLD,
// and the time-out and a cancelled token are checked between reads.

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

// After the child has ended, a descendant that inherited a pipe could keep it open
// for ever; collect what arrives within this grace period and stop there.
constexpr auto kDrainGraceAfterExit = std::chrono::milliseconds(250);
// How often a wait looks whether the work that started the child was cancelled.
constexpr auto kCancelCheckInterval = std::chrono::milliseconds(50);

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

// The environment of the child: ours, with PATH replaced by the merged PATH. It points
// into the process's own environment, which stays as it is for the call.
class ChildEnvironment {
public:
    explicit ChildEnvironment(const std::optional<QByteArray> &inheritedPath)
        : m_path(ProgramLookup::pathEntry(inheritedPath))
    {
        for (char **entry = environ; entry && *entry; ++entry) {
            if (std::strncmp(*entry, "PATH=", 5) != 0)
                m_pointers.push_back(*entry);
        }
        m_pointers.push_back(m_path.data());
        m_pointers.push_back(nullptr);
    }
    char *const *data() { return m_pointers.data(); }

private:
    QByteArray m_path;
    std::vector<char *> m_pointers;
};

std::optional<QByteArray> inheritedPath()
{
    const char *path = std::getenv("PATH");
    return path ? std::optional(QByteArray(path)) : std::nullopt;
}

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
    // `outputLimit` < 0: none.
    RunningChild(pid_t pid, int stdoutFd, int stderrFd, qsizetype outputLimit) : m_pid(pid)
    {
        m_streams[0].fd.reset(stdoutFd);
        m_streams[1].fd.reset(stderrFd);
        for (Stream &stream : m_streams)
            stream.limit = outputLimit;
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
    // A stream went beyond the output limit; its reading end is closed.
    bool overflowed() const { return m_streams[0].overflowed || m_streams[1].overflowed; }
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
        qsizetype limit = -1;
        bool overflowed = false;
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
                if (stream.limit >= 0 && stream.bytes.size() > stream.limit) {
                    // Nothing more is read: the child meets a closed pipe and is ended.
                    stream.bytes.truncate(stream.limit);
                    stream.overflowed = true;
                    stream.fd.reset();
                    return;
                }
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
        auto wait = std::min(std::chrono::duration_cast<std::chrono::milliseconds>(remaining) + std::chrono::milliseconds(1),
                             std::chrono::duration_cast<std::chrono::milliseconds>(kCancelCheckInterval));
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

// Without the bytes of a character that the output limit cut in two.
QByteArray withoutCutCharacter(QByteArray bytes)
{
    qsizetype lead = bytes.size() - 1;
    while (lead >= 0 && bytes.size() - lead <= 4 && (static_cast<unsigned char>(bytes[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead < 0)
        return bytes;
    const auto first = static_cast<unsigned char>(bytes[lead]);
    const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (bytes.size() - lead < length)
        bytes.truncate(lead);
    return bytes;
}

QString decodeOutput(QByteArray bytes, OutputDecoding decoding, bool cut)
{
    if (cut)
        bytes = withoutCutCharacter(std::move(bytes));
    if (decoding == OutputDecoding::Lossy)
        return decodeUtf8Lossy(bytes);
    return decodeUtf8Strict(bytes).value_or(QString());
}

// What env answered when it could not start the program: 127 for a program found
// nowhere, 126 for one that may not be run, with the reason.
CommandResult notStarted(const QByteArray &name, int error)
{
    return {error == ENOENT ? 127 : 126, QString(),
            QString::fromLocal8Bit(name) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)) + u'\n'};
}

bool isExecError(int error)
{
    switch (error) {
    case ENOENT:
    case EACCES:
    case ENOEXEC:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case ETXTBSY:
    case EISDIR:
    case E2BIG: return true;
    default: return false;
    }
}

// Starts `program` with `argv` (whose first entry is the name as given), as execvp
// would: a file that is no binary and has no "#!" line runs through /bin/sh. The spawn
// error, 0 on success.
int spawn(pid_t &pid, const QByteArray &program, std::vector<char *> argv, char *const *environment,
          const posix_spawn_file_actions_t &actions, const posix_spawnattr_t &attributes)
{
    const int error = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), environment);
    if (error != ENOEXEC)
        return error;
    static char shell[] = "/bin/sh";
    argv[0] = const_cast<char *>(program.constData());
    argv.insert(argv.begin(), shell);
    return ::posix_spawn(&pid, shell, &actions, &attributes, argv.data(), environment);
}

CommandResult cancelledBeforeLaunch()
{
    return {-3, QString(), QStringLiteral("[runCommand cancelled]")};
}

CommandResult runCommandDecoding(const QStringList &arguments, double timeout, OutputDecoding decoding,
                                 qsizetype outputLimit = -1)
{
    if (arguments.isEmpty())
        return {-1, QString(), QStringLiteral("No program to run")};
    // Nothing begins once the quit has: the quit would wait for it.
    if (CancelToken::current().isCancelled() || ProcessQuit::hasBegun())
        return cancelledBeforeLaunch();
    std::vector<QByteArray> argumentBytes;
    argumentBytes.reserve(size_t(arguments.size()));
    for (const QString &argument : arguments)
        argumentBytes.push_back(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray &name = argumentBytes.front();
    const std::optional<QByteArray> path = inheritedPath();
    ChildEnvironment environment(path);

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
    int spawnError = 0;
    bool quitBeforeLaunch = false;
    // Twice at most: a known program whose file went away is looked up afresh.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ProgramLookup::Found program = ProgramLookup::find(name, path);
        if (program.path.isEmpty()) {
            spawnError = program.error;
            break;
        }
        // Once more right before the launch: on a busy machine the steps since the first
        // look may have waited long for the processor.
        quitBeforeLaunch = ProcessQuit::hasBegun();
        if (quitBeforeLaunch)
            break;
        spawnError = spawn(pid, program.path, argv, environment.data(), actions, attributes);
        if (spawnError != ENOENT && spawnError != EACCES)
            break;
        ProgramLookup::forget(name, path);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (quitBeforeLaunch)
        return cancelledBeforeLaunch();
    if (spawnError != 0) {
        if (isExecError(spawnError))
            return notStarted(name, spawnError);
        return {-1, QString(), QString::fromLocal8Bit(std::strerror(spawnError))};
    }
    out.writeEnd.reset();
    err.writeEnd.reset();

    RunningChild child(pid, out.readEnd.release(), err.readEnd.release(), outputLimit);
    bool timedOut = false;
    // The work that runs this may be cancelled (its owner went, or wants it no more):
    // the child is then ended as at a time-out.
    const CancelToken &token = CancelToken::current();
    bool cancelled = false;
    // A quit ends a command that only reads as a cancel does; one that may change
    // something is left to finish, within its time-out.
    const bool endsAtQuit = isReadOnlyCommand(arguments);

    child.pump(deadlineAfter(timeout), [&] {
        cancelled = token.isCancelled() || (endsAtQuit && ProcessQuit::hasBegun());
        return child.exited() || child.overflowed() || cancelled;
    });
    cancelled = cancelled && !child.exited() && !child.overflowed();
    if (!child.exited()) {
        timedOut = !child.overflowed() && !cancelled;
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
    result.truncated = child.overflowed();
    result.stdout = decodeOutput(child.takeOutput(0), decoding, result.truncated);
    result.stderr = decodeOutput(child.takeOutput(1), decoding, result.truncated);
    if (timedOut) {
        result.exitCode = -2;
        result.stderr += QStringLiteral("\n[runCommand timeout: %1s]").arg(qint64(std::trunc(timeout)));
    } else if (cancelled) {
        result.exitCode = -3;
        result.stderr += QStringLiteral("\n[runCommand cancelled]");
    } else {
        result.exitCode = statusToExitCode(child.status());
    }
    return result;
}

} // namespace

CommandResult runCommand(const QStringList &arguments, double timeout)
{
    return runCommandDecoding(arguments, timeout, OutputDecoding::Lossy);
}

CommandResult runCommandWithOutputLimit(const QStringList &arguments, double timeout, qsizetype outputLimit)
{
    return runCommandDecoding(arguments, timeout, OutputDecoding::Strict, outputLimit);
}

} // namespace qm
