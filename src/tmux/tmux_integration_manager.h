#pragma once

// Detects, installs, repairs and removes the managed tmux integration. Every operation
// blocks while tmux runs (a few seconds at most): call them off the main thread.

#include "probes/command_runner.h"
#include "tmux/tmux_integration_status.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm {

// The outcome of an install or removal, as the setup screens show it.
struct TmuxIntegrationActionResult {
    // The action went to its end. Also when `~/.tmux.conf` was changed but its folder
    // could not be synced to disk: the message then says so and why.
    bool success = false;
    QString message; // one line

    bool operator==(const TmuxIntegrationActionResult &) const = default;
};

namespace TmuxIntegrationManager {

// Looks at tmux, `~/.tmux.conf`, the generated files and a running server. Never fails:
// a failed or timed-out command counts as its negative answer.
TmuxIntegrationStatus detectStatus(const CommandRunner &run = runCommand);

// Writes the generated files and the managed block anew (repairing a partial install
// and replacing a legacy one), then asks a running server to reload `~/.tmux.conf`. A
// file that could not be written stops it, with what the earlier steps wrote in place.
TmuxIntegrationActionResult installOrMigrate(const CommandRunner &run = runCommand);

// Removes both kinds of block and the generated files, unsets the hooks in a running
// server and asks it to reload `~/.tmux.conf`. A `~/.tmux.conf` that could not be
// written stops it before anything else is touched.
TmuxIntegrationActionResult uninstall(const CommandRunner &run = runCommand);

// Whether some line (trimmed of spaces and tabs) equals `begin` and a later one `end`.
bool hasBlock(QStringView text, QStringView begin, QStringView end);

// The text without each block from a `begin` line to the next `end` line. A `begin`
// line with no `end` after it is dropped alone, so the lines that follow it survive;
// an `end` line outside a block stays. The result is trimmed at both ends and ends in
// one line feed (after a carriage return when its last line had one), or is empty.
QString removeBlock(QStringView text, QStringView begin, QStringView end);

// removeBlock() for the managed block, which also takes a block cut short while being
// written: a begin marker with no end below goes with the block's own lines that follow
// it, and a start of one of them only as the text's last line; so does a start of the
// begin marker that ends the text after a blank line. The user's lines around it stay.
QString removeManagedBlock(QStringView text);

// `~/.tmux.conf` for install: without any legacy or managed block, then one blank line
// and the managed block as the file's end.
QString upsertManagedBlock(QStringView text);

} // namespace TmuxIntegrationManager

} // namespace qm
