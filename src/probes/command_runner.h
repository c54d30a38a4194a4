#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

namespace qm {

// The outcome of one child process.
struct CommandResult {
    // The child's exit status (the signal number when a signal ended it); -2 when the
    // time-out ran out; -3 when the work that ran it was cancelled (see CancelToken) or
    // the process quits;
    // -1 when the child could not be launched.
    int exitCode = 0;
    // Everything written to the stream, decoded as UTF-8 with U+FFFD in place of each
    // sequence that is not (runCommandWithOutputLimit: empty instead).
    QString stdout;
    // Likewise; after a time-out it ends with "\n[runCommand timeout: Ns]", after a
    // launch failure it is the failure's description.
    QString stderr;
    // A stream reached the call's output limit: the child was ended and each text holds
    // at most the limit's bytes (cut at a character boundary).
    bool truncated = false;

    bool succeeded() const { return exitCode == 0; }
    bool operator==(const CommandResult &) const = default;
};

// Anything that runs an argument list with a time-out in seconds, so probes can be
// given a recording or canned runner in tests.
using CommandRunner = std::function<CommandResult(const QStringList &arguments, double timeout)>;

// Runs `arguments` (program name first, no shell) and blocks until it ends. The program
// is found on the merged PATH as `/usr/bin/env` would find it, and started directly: a
// name found nowhere gives exit code 127 (126 when it may not be run) and the reason in
// `stderr`, as env's own failure did. Both pipes are drained while the child runs. At
// the time-out the child gets SIGTERM, 0.75 s later SIGKILL, and is always reaped; so
// it does within 50 ms of a cancel of the calling thread's CancelToken, and of the
// process's quit (ProcessQuit) when the command only reads (isReadOnlyCommand); once the
// quit has begun no child is launched at all (exit code -3, as cancelled). Safe to call
// from any thread; never call it on the main thread for a command that may take long.
// Output that is not valid UTF-8 keeps its valid parts: one file name, folder or command
// line in another encoding must not blank out the rest of a listing.
CommandResult runCommand(const QStringList &arguments, double timeout);

// Like runCommand, but a stream that grows beyond `outputLimit` bytes ends the child at
// once (SIGTERM, SIGKILL 0.75 s later) and the result is marked truncated: for commands
// whose caller shows only the beginning of what may be huge (a file without line breaks).
// A negative limit is none. Its callers show a file's content, so output that is not
// valid UTF-8 becomes empty text, as a file that cannot be read as text does.
CommandResult runCommandWithOutputLimit(const QStringList &arguments, double timeout, qsizetype outputLimit);
// A runner with an output limit, so callers can be given a canned one in tests.
using LimitedCommandRunner = std::function<CommandResult(const QStringList &arguments, double timeout, qsizetype outputLimit)>;

} // namespace qm
