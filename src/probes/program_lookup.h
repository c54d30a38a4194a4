#pragma once

#include <QtCore/QByteArray>
#include <optional>

namespace qm {

// Where a child process's program is, found on the merged PATH the way execvp finds it
// (as `/usr/bin/env` did when every child started through it): a name with a "/" is
// used as it is; any other is the first executable regular file of that name in the
// PATH's folders, in order. The merged PATH and the folders' list are kept per value of
// the inherited PATH, and each name found stays known while its file is executable, so
// a call costs one check instead of a walk through the folders. (A program installed
// later into an earlier folder is seen once the known one is gone, or the PATH changes.)
namespace ProgramLookup {

struct Found {
    // The program's path; empty when none was found.
    QByteArray path;
    // Why none was found: ENOENT, or EACCES when only files that may not be run were
    // found (as execvp reports them).
    int error = 0;
};

// `inheritedPath` is the process's PATH (nullopt when unset).
Found find(const QByteArray &name, const std::optional<QByteArray> &inheritedPath);
// "PATH=" and the merged PATH for `inheritedPath`, for the child's environment.
QByteArray pathEntry(const std::optional<QByteArray> &inheritedPath);
// Drops what is known of `name`, after its file could not be run.
void forget(const QByteArray &name, const std::optional<QByteArray> &inheritedPath);

} // namespace ProgramLookup

} // namespace qm
