#include "probes/commit_details.h"

#include "probes/git_command.h"
#include "probes/text_lines.h"

#include <QtCore/QRegularExpression>

namespace qm {

namespace {

const QString kRefsMarker = QStringLiteral("---REFS---");

qint64 firstCapturedCount(const QString &pattern, const QString &text)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = match.capturedView(1).toLongLong(&ok);
    return ok ? value : 0;
}

// git's %aI: full date, "T", time, then "Z" or an offset with a colon.
std::optional<Date> parseInternetDateTime(const QString &text)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    return Date::fromIso8601(text);
}

CommandResult gitShow(const QString &gitRoot, const QString &hash, std::initializer_list<QString> rest,
                      const CommandRunner &run)
{
    QStringList arguments{QStringLiteral("git"), QStringLiteral("-C"), gitRoot, QStringLiteral("show"), hash};
    arguments.append(QStringList(rest));
    return run(arguments, gitCommandTimeout);
}

CommitStatTotals totalsOf(const CommandResult &stat)
{
    return stat.succeeded() ? parseCommitStatTotals(stat.stdout) : CommitStatTotals();
}

} // namespace

CommitStatTotals parseCommitStatTotals(QStringView statOutput)
{
    const QStringList lines = splitLines(statOutput);
    if (lines.isEmpty())
        return {};
    const QString &last = lines.last();
    return CommitStatTotals{
        firstCapturedCount(QStringLiteral("(\\d+) files? changed"), last),
        firstCapturedCount(QStringLiteral("(\\d+) insertions?\\(\\+\\)"), last),
        firstCapturedCount(QStringLiteral("(\\d+) deletions?\\(-\\)"), last),
    };
}

std::optional<CommitSummary> parseCommitSummary(QStringView output)
{
    // Blank lines of the message matter, so only line feeds cut and empty lines stay.
    const QList<QStringView> lines = output.split(u'\n');
    if (lines.size() < 4)
        return std::nullopt;

    CommitSummary summary;
    summary.fullHash = lines[0].toString();
    summary.shortHash = summary.fullHash.left(7);
    summary.author = lines[1].toString();
    summary.authorDate = parseInternetDateTime(lines[2].toString());

    qsizetype marker = 3;
    while (marker < lines.size() && lines[marker] != kRefsMarker)
        ++marker;
    QStringList message;
    for (qsizetype i = 3; i < marker; ++i)
        message.append(lines[i].toString());
    summary.body = message.join(u'\n').trimmed();

    if (marker + 1 < lines.size() && !lines[marker + 1].isEmpty()) {
        for (QStringView piece : lines[marker + 1].split(u',', Qt::SkipEmptyParts))
            summary.refs.append(trimmedSpacesAndTabs(piece).toString());
    }
    return summary;
}

std::optional<CommitSummary> loadCommitSummary(const QString &hash, const QString &gitRoot, const CommandRunner &run)
{
    const CommandResult message = gitShow(
        gitRoot, hash,
        {QStringLiteral("--no-patch"), QStringLiteral("--format=%H%n%an%n%aI%n%B%n---REFS---%n%D")}, run);
    const CommandResult stat =
        gitShow(gitRoot, hash, {QStringLiteral("--stat"), QStringLiteral("--no-color"), QStringLiteral("--format=")}, run);
    if (!message.succeeded())
        return std::nullopt;
    std::optional<CommitSummary> summary = parseCommitSummary(message.stdout);
    if (!summary)
        return std::nullopt;
    const CommitStatTotals totals = totalsOf(stat);
    summary->filesChanged = totals.filesChanged;
    summary->insertions = totals.insertions;
    summary->deletions = totals.deletions;
    summary->remoteURL = remoteWebURL(gitRoot, run);
    return summary;
}

CommitDiffResult loadCommitDiff(const QString &hash, const QString &gitRoot, const CommandRunner &run)
{
    const CommandResult stat = gitShow(gitRoot, hash, {QStringLiteral("--stat"), QStringLiteral("--no-color")}, run);
    const CommandResult patch = gitShow(gitRoot, hash, {QStringLiteral("--no-color"), QStringLiteral("-p")}, run);
    const CommitStatTotals totals = totalsOf(stat);
    return CommitDiffResult{
        patch.succeeded() ? patch.stdout : QStringLiteral("Failed to load diff."),
        totals.filesChanged,
        totals.insertions,
        totals.deletions,
    };
}

std::optional<QString> webAddressFromRemoteAddress(QStringView remoteAddress)
{
    QString address = remoteAddress.trimmed().toString();
    if (address.startsWith(u"git@")) {
        address.remove(0, 4);
        const qsizetype colon = address.indexOf(u':');
        if (colon >= 0)
            address[colon] = u'/';
        address.prepend(QStringLiteral("https://"));
    }
    if (address.endsWith(u".git"))
        address.chop(4);
    if (!address.startsWith(u"http"))
        return std::nullopt;

    // A token or password in the address must not reach a view or the API.
    const qsizetype schemeEnd = address.indexOf(QStringLiteral("://"));
    if (schemeEnd >= 0) {
        const qsizetype authorityStart = schemeEnd + 3;
        qsizetype authorityEnd = address.indexOf(u'/', authorityStart);
        if (authorityEnd < 0)
            authorityEnd = address.size();
        const qsizetype at = address.lastIndexOf(u'@', authorityEnd - 1);
        if (at >= authorityStart)
            address.remove(authorityStart, at + 1 - authorityStart);
    }
    return address;
}

std::optional<QString> remoteWebURL(const QString &gitRoot, const CommandRunner &run)
{
    const CommandResult result = run({QStringLiteral("git"), QStringLiteral("-C"), gitRoot, QStringLiteral("remote"),
                                      QStringLiteral("get-url"), QStringLiteral("origin")},
                                     gitCommandTimeout);
    if (!result.succeeded())
        return std::nullopt;
    return webAddressFromRemoteAddress(result.stdout);
}

} // namespace qm
