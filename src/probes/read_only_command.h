#pragma once

#include <QtCore/QStringList>

namespace qm {

// Whether a command line only reads: ending it part-way loses nothing but its answer.
// A quit ends these at once rather than waiting for them (see ProcessQuit); anything
// else may change something (tmux's hooks, a systemd unit, a git branch) and is left to
// finish. Only the shapes the probes run count: ps, lsof and rg; tmux's listings and
// queries; git's status, diff, log and the like, its worktree, branch, remote and config
// listings; a program asked for its version. An argument list it cannot place is taken
// to write.
bool isReadOnlyCommand(const QStringList &arguments);

} // namespace qm
