/*
 * Runs a table of argument lists through `isReadOnlyCommand` and compares each verdict. Queries
 * stand beside writing uses of the same program, so the verdict has to come from the subcommand
 * and its options and not from the program's name alone. What is not recognised, the empty list
 * included, must come out as not read-only.
 */
#include "probes/read_only_command.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// What a quit may end part-way: the probes' listings and queries, never a command that
// may change something, nor one it cannot place.
TEST(ReadOnlyCommand, TellsTheProbesQueriesFromWhatMayWrite)
{
    struct Case {
        QStringList arguments;
        bool readOnly;
    };
    // Options that take a value must be skipped together with it: in `tmux -L list-panes
    // kill-server` the listing is only a socket name and the command is `kill-server`, and in `git
    // -c log` the word `log` belongs to `-c`, which leaves no subcommand. Some subcommands turn on
    // one argument: `display-message` counts only with `-p`, and `branch` lists when bare but
    // creates when given a name. `sh -c ps` is refused because the script of a shell is not
    // judged.
    const Case cases[] = {
        {{"ps", "-axo", "pid=,ppid=,command="}, true},
        {{"/usr/bin/ps", "-eo", "pid=,args="}, true},
        {{"lsof", "-a", "-d", "cwd", "-p", "1"}, true},
        {{"rg", "--json", "needle", "/src"}, true},
        {{"tmux", "-V"}, true},
        {{"node", "--version"}, true},
        {{"go", "version"}, true},
        {{"tmux", "list-panes", "-a", "-F", "#{pane_id}"}, true},
        {{"tmux", "-L", "other", "list-clients", "-F", "#{client_tty}"}, true},
        {{"tmux", "display-message", "-p", "-t", "%1", "#{pane_id}"}, true},
        {{"tmux", "show-hooks", "-g"}, true},
        {{"tmux", "show-options", "-gv", "@quillmarsh"}, true},
        {{"tmux", "display-message", "hello"}, false},
        {{"tmux", "set-hook", "-g", "client-focus-in", "run-shell x"}, false},
        {{"tmux", "source-file", "/home/me/.tmux.conf"}, false},
        {{"tmux", "-L", "list-panes", "kill-server"}, false},
        {{"tmux"}, false},
        {{"git", "-c", "core.fsmonitor=false", "-C", "/repo", "status", "--porcelain=v1", "-b"}, true},
        {{"git", "-C", "/repo", "diff", "--stat"}, true},
        {{"git", "-C", "/repo", "log", "--graph", "-n", "20"}, true},
        {{"git", "-C", "/repo", "rev-parse", "--show-toplevel"}, true},
        {{"git", "-C", "/repo", "worktree", "list", "--porcelain", "-z"}, true},
        {{"git", "-C", "/repo", "branch", "--show-current"}, true},
        {{"git", "-C", "/repo", "branch"}, true},
        {{"git", "-C", "/repo", "remote", "get-url", "origin"}, true},
        {{"git", "-C", "/repo", "remote", "-v"}, true},
        {{"git", "-C", "/repo", "config", "--get", "remote.origin.url"}, true},
        {{"git", "--version"}, true},
        {{"git", "-C", "/repo", "branch", "new-branch"}, false},
        {{"git", "-C", "/repo", "branch", "-D", "old"}, false},
        {{"git", "-C", "/repo", "remote", "add", "origin", "url"}, false},
        {{"git", "-C", "/repo", "config", "user.name", "Me"}, false},
        {{"git", "-C", "/repo", "worktree", "add", "../other"}, false},
        {{"git", "-C", "/repo", "commit", "-m", "x"}, false},
        {{"git", "-C", "/repo", "checkout", "main"}, false},
        {{"git", "-c", "log"}, false},
        {{"systemctl", "--user", "daemon-reload"}, false},
        {{"systemctl", "--user", "enable", "--now", "unit"}, false},
        {{"touch", "/tmp/file"}, false},
        {{"sh", "-c", "ps"}, false},
        {{}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isReadOnlyCommand(c.arguments), c.readOnly) << c.arguments.join(u' ').toStdString();
}

} // namespace
} // namespace qm
