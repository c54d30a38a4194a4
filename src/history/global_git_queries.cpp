/*
 * Builds git command lines, runs them through the caller's runner and turns the text that comes
 * back into values. The load functions join an argument list to a parser, and the parsers take
 * plain text, so they can be used without git. Every run here goes through runGit, which replaces
 * the output of a failed run with empty text, so a failure looks like a run that printed nothing.
 * The four queries over a date range share one helper for their arguments.
 */
#include "history/global_git_queries.h"

#include "probes/git_status.h"
#include "probes/git_worktrees.h"
#include "probes/text_lines.h"

#include <cmath>

namespace qm {

namespace {

// Returns a view into the same characters, so the text must outlive the result. Both loops stop
// where start meets end, which makes all-blank text an empty view.
QStringView trimmedOf(QStringView text, bool (*isTrimmed)(QChar))
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text[start]))
        ++start;
    while (end > start && isTrimmed(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

std::optional<double> finiteSeconds(QStringView text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> decimalInteger(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // A number too large for 64 bits clears `ok` just as text that is no number does.
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// `-C` is an option of git itself and must come before the subcommand in `head`; the range and
// `--branches` belong to the subcommand and follow it. `--branches` starts from every local
// branch, not only the one checked out, and gives rev-list the starting point it requires.
QStringList rangeLimited(const QString &repoPath, QStringList head, const GlobalGitActivityDateRange &range)
{
    QStringList arguments{QStringLiteral("-C"), repoPath};
    arguments += head;
    arguments += gitDateRangeArguments(range);
    arguments << QStringLiteral("--branches");
    return arguments;
}

} // namespace

QString runGit(const QStringList &arguments, const CommandRunner &run)
{
    // Turns off, for this run only, any file system monitor the repository's configuration sets
    // up, so git neither starts one nor waits for it.
    QStringList command{QStringLiteral("git"), QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false")};
    command += arguments;
    const CommandResult result = run(command, globalGitRunTimeout);
    // Whatever a failing run printed before it stopped is dropped, so no partial result is parsed.
    if (result.exitCode != 0)
        return QString();
    return result.stdout;
}

QStringList gitDateRangeArguments(const GlobalGitActivityDateRange &range)
{
    QStringList arguments{QStringLiteral("--since=") + range.since.toIso8601()};
    if (range.until)
        arguments << QStringLiteral("--until=") + range.until->toIso8601();
    return arguments;
}

QList<QStringView> gitOutputLines(QStringView output)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    // Goes one step past the last character so that a final line without a break is closed too. In
    // "a\r\nb" the CR ends "a", the LF ends an empty piece that is dropped, and the end of the
    // text closes "b".
    for (qsizetype i = 0; i <= output.size(); ++i) {
        if (i < output.size() && !isLineBreak(output[i]))
            continue;
        if (i > start)
            lines.append(output.sliced(start, i - start));
        start = i + 1;
    }
    return lines;
}

QList<GlobalGitCommitActivity> parseRecentCommits(QStringView output, const QString &repoPath, const QString &repoName)
{
    QList<GlobalGitCommitActivity> commits;
    for (QStringView line : gitOutputLines(output)) {
        // The separator matches the %x1f in the format string of loadRecentCommits, so change both
        // together. It leaves spaces and tabs in a subject intact.
        const QList<QStringView> fields = line.split(u'\x1f');
        if (fields.size() < 3)
            continue;
        const std::optional<double> seconds = finiteSeconds(fields[1]);
        if (!seconds)
            continue;
        commits.append({repoPath, repoName, fields[0].toString(), fields[2].trimmed().toString(),
                        Date::fromSecondsSince1970(*seconds)});
    }
    return commits;
}

qint64 parseCommitCount(QStringView output)
{
    return decimalInteger(output.trimmed()).value_or(0);
}

QList<Date> parseCommitTimestamps(QStringView output)
{
    QList<Date> dates;
    for (QStringView line : gitOutputLines(output)) {
        if (const std::optional<double> seconds = finiteSeconds(trimmedOf(line, isSpaceOrTab)))
            dates.append(Date::fromSecondsSince1970(*seconds));
    }
    return dates;
}

GitLineTotals parseLineTotals(QStringView output)
{
    GitLineTotals totals;
    for (QStringView line : gitOutputLines(output)) {
        // A line holds added, removed and path: "12\t3\tsrc/a.cpp" adds 12 and 3 to the totals.
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() < 3)
            continue;
        // Binary files show "-" in both columns and so fail here.
        const std::optional<qint64> added = decimalInteger(fields[0]);
        const std::optional<qint64> removed = decimalInteger(fields[1]);
        if (!added || !removed || isIgnorableGitNoisePath(fields[2]))
            continue;
        totals.added += *added;
        totals.removed += *removed;
    }
    return totals;
}

WorkingTreeStatus parseWorkingTreeStatus(QStringView output)
{
    // The tmux monitor's reading of the same output; only the branch and the count matter here.
    const GitWorktreeStatus status = parseGitWorktreeStatus(output);
    return {status.branchName, status.dirtyFileCount};
}

QList<GlobalGitCommitActivity> loadRecentCommits(const QString &repoPath, const QString &repoName,
                                                 const GlobalGitActivityDateRange &range, const CommandRunner &run)
{
    // %ct is the committer time, the date that `--since` and `--until` go by as well. A rebased
    // commit therefore shows the time of the rebase.
    const QString output = runGit(rangeLimited(repoPath,
                                               {QStringLiteral("log"), QStringLiteral("--date=unix"),
                                                QStringLiteral("--pretty=format:%H%x1f%ct%x1f%s"), QStringLiteral("-n"),
                                                QString::number(globalGitRecentCommitLimit)},
                                               range),
                                  run);
    return parseRecentCommits(output, repoPath, repoName);
}

qint64 loadCommitCount(const QString &repoPath, const GlobalGitActivityDateRange &range, const CommandRunner &run)
{
    // This run has no `-n`, so the count may exceed the number of commits and timestamps that the
    // capped queries return.
    return parseCommitCount(
        runGit(rangeLimited(repoPath, {QStringLiteral("rev-list"), QStringLiteral("--count")}, range), run));
}

QList<Date> loadCommitTimestamps(const QString &repoPath, const GlobalGitActivityDateRange &range, const CommandRunner &run)
{
    return parseCommitTimestamps(runGit(rangeLimited(repoPath,
                                                     {QStringLiteral("log"), QStringLiteral("--pretty=format:%ct"),
                                                      QStringLiteral("-n"), QString::number(globalGitCommitTimestampLimit)},
                                                     range),
                                        run));
}

GitLineTotals loadLineTotals(const QString &repoPath, const GlobalGitActivityDateRange &range, const CommandRunner &run)
{
    // The empty tformat prints no header for a commit, leaving the numstat lines. A file changed
    // in three commits counts three times, so the totals are the sum of the changes, not the net
    // difference.
    return parseLineTotals(runGit(
        rangeLimited(repoPath, {QStringLiteral("log"), QStringLiteral("--numstat"), QStringLiteral("--format=tformat:")},
                     range),
        run));
}

WorkingTreeStatus loadWorkingTreeStatus(const QString &repoPath, const CommandRunner &run)
{
    // Takes no date range: branch and dirty files describe the working tree at the moment of the
    // run, even when the other queries cover past days.
    return parseWorkingTreeStatus(runGit({QStringLiteral("-C"), repoPath, QStringLiteral("status"),
                                          QStringLiteral("--porcelain=2"), QStringLiteral("--branch")},
                                         run));
}

QString loadRepoTopLevel(const QString &path, const CommandRunner &run)
{
    // Git ends the path with a line break, which would otherwise become part of the root.
    return runGit({QStringLiteral("-C"), path, QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, run)
        .trimmed();
}

} // namespace qm
