/*
 * Judges a command line by its words alone, without running anything. The program's base name
 * picks the rule: ps, lsof and rg pass outright, a bare version request passes for any program,
 * and tmux and git go on to their own tables of subcommands. Those two first step over the
 * program's global options to find the subcommand, then look at its arguments where the same
 * subcommand can also write. The tables list what is accepted, so a new probe with a subcommand
 * outside them counts as writing until it is added.
 */
#include "probes/read_only_command.h"

#include <QtCore/QSet>

#include <algorithm>

namespace qm {

namespace {

// The first argument past the program's own options; `valued` are the options that take
// the next argument as their value.
qsizetype subcommandIndex(const QStringList &arguments, const QSet<QString> &valued)
{
    // Index 0 is the program itself. For `git -C /repo status`, -C takes /repo with it, so the
    // index goes from 1 to 3 and lands on status. An option joined to its value by "=" is one
    // argument and needs no entry in `valued`. The result can pass the end of the list, so callers
    // compare it with the size before they index.
    qsizetype index = 1;
    while (index < arguments.size() && arguments[index].startsWith(u'-'))
        index += valued.contains(arguments[index]) ? 2 : 1;
    return index;
}

// True when nothing follows `from`, which is what lets a bare `git branch` or `git remote` pass as
// a listing.
bool allOf(const QStringList &arguments, qsizetype from, bool (*listing)(const QString &))
{
    for (qsizetype i = from; i < arguments.size(); ++i) {
        if (!listing(arguments[i]))
            return false;
    }
    return true;
}

bool isTmuxQuery(const QStringList &arguments)
{
    static const QSet<QString> valued{QStringLiteral("-L"), QStringLiteral("-S"), QStringLiteral("-f"),
                                      QStringLiteral("-c"), QStringLiteral("-T")};
    static const QSet<QString> queries{
        QStringLiteral("list-panes"),     QStringLiteral("list-clients"),     QStringLiteral("list-sessions"),
        QStringLiteral("list-windows"),   QStringLiteral("list-keys"),        QStringLiteral("list-commands"),
        QStringLiteral("show-options"),   QStringLiteral("show-window-options"), QStringLiteral("show-hooks"),
        QStringLiteral("show-environment"), QStringLiteral("has-session"),
    };
    // With options but no subcommand there is nothing to look up, and the answer is false.
    const qsizetype index = subcommandIndex(arguments, valued);
    if (index >= arguments.size())
        return false;
    const QString &command = arguments[index];
    // Without -p it shows the message on a client's status line.
    if (command == u"display-message")
        return arguments.mid(index + 1).contains(QStringLiteral("-p"));
    return queries.contains(command);
}

// Any argument outside this set, such as a branch name, makes isGitRead turn the whole command
// down, since `git branch name` creates a branch.
bool isBranchListing(const QString &argument)
{
    static const QSet<QString> listing{QStringLiteral("--show-current"), QStringLiteral("--list"),
                                       QStringLiteral("-a"),             QStringLiteral("--all"),
                                       QStringLiteral("-r"),             QStringLiteral("--remotes"),
                                       QStringLiteral("-v"),             QStringLiteral("-vv"),
                                       QStringLiteral("--verbose"),      QStringLiteral("--no-color")};
    return listing.contains(argument) || argument.startsWith(QStringLiteral("--format="));
}

bool isRemoteListing(const QString &argument)
{
    return argument == u"-v" || argument == u"--verbose";
}

bool isGitRead(const QStringList &arguments)
{
    static const QSet<QString> valued{QStringLiteral("-c"), QStringLiteral("-C"), QStringLiteral("--git-dir"),
                                      QStringLiteral("--work-tree"), QStringLiteral("--namespace")};
    static const QSet<QString> reads{
        QStringLiteral("status"),     QStringLiteral("diff"),       QStringLiteral("log"),
        QStringLiteral("show"),       QStringLiteral("rev-parse"),  QStringLiteral("rev-list"),
        QStringLiteral("ls-files"),   QStringLiteral("ls-tree"),    QStringLiteral("for-each-ref"),
        QStringLiteral("merge-base"), QStringLiteral("cat-file"),   QStringLiteral("describe"),
        QStringLiteral("shortlog"),   QStringLiteral("blame"),      QStringLiteral("grep"),
        QStringLiteral("diff-tree"),  QStringLiteral("diff-index"), QStringLiteral("diff-files"),
        QStringLiteral("name-rev"),   QStringLiteral("check-ignore"), QStringLiteral("version"),
    };
    static const QSet<QString> configReads{QStringLiteral("--get"), QStringLiteral("--get-all"),
                                           QStringLiteral("--get-regexp"), QStringLiteral("--list"),
                                           QStringLiteral("-l")};
    const qsizetype index = subcommandIndex(arguments, valued);
    if (index >= arguments.size())
        return false;
    const QString &command = arguments[index];
    const QStringList rest = arguments.mid(index + 1);
    // The subcommands that can both list and change are settled by their arguments before the
    // plain table is consulted.
    if (command == u"worktree")
        return !rest.isEmpty() && rest.first() == u"list";
    if (command == u"branch")
        return allOf(arguments, index + 1, isBranchListing);
    // `get-url` may be followed by a remote's name; otherwise nothing but verbose flags may
    // follow, so `git remote add` fails.
    if (command == u"remote")
        return (!rest.isEmpty() && rest.first() == u"get-url") || allOf(arguments, index + 1, isRemoteListing);
    // One reading flag anywhere is enough. Without one, `git config name value` would write, so
    // even `git config name` is refused.
    if (command == u"config")
        return std::any_of(rest.cbegin(), rest.cend(), [](const QString &a) { return configReads.contains(a); });
    return reads.contains(command);
}

bool asksForVersion(const QStringList &arguments)
{
    return arguments.size() == 2
        && (arguments[1] == u"--version" || arguments[1] == u"-V" || arguments[1] == u"version");
}

} // namespace

bool isReadOnlyCommand(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return false;
    // The part after the last slash, so /usr/bin/git is treated as git.
    const QString program = arguments.first().section(u'/', -1);
    if (program == u"ps" || program == u"lsof" || program == u"rg")
        return true;
    // Must come before the tmux rule: `tmux -V` has no subcommand, and isTmuxQuery would refuse
    // it.
    if (asksForVersion(arguments))
        return true;
    if (program == u"tmux")
        return isTmuxQuery(arguments);
    if (program == u"git")
        return isGitRead(arguments);
    return false;
}

} // namespace qm
