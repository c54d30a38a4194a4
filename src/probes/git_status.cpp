#include "probes/git_status.h"

#include "base/utf8.h"
#include "probes/git_command.h"
#include "probes/git_worktrees.h"
#include "probes/text_lines.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <iterator>

namespace qm {

namespace {

GitFileStatus statusFromColumns(QChar index, QChar workTree)
{
    if (index == u'?' && workTree == u'?')
        return GitFileStatus::untracked;
    // Anything in the index counts as staged, whatever the working tree adds.
    if (index != u' ' && index != u'?')
        return GitFileStatus::staged;
    switch (workTree.unicode()) {
    case u'M': return GitFileStatus::modified;
    case u'A': return GitFileStatus::added;
    case u'D': return GitFileStatus::deleted;
    case u'R': return GitFileStatus::renamed;
    default: return GitFileStatus::modified;
    }
}

// A count as git prints it; "-" (a binary file) and anything else unreadable is 0.
qint64 countOrZero(QStringView text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

// One C-style quoted name as git writes it, starting at text[0] == '"': the name and
// the number of characters read; nullopt when the quote is not closed.
struct GitQuotedName {
    QString name;
    qsizetype length = 0;
};

std::optional<GitQuotedName> unquoteGitName(QStringView text)
{
    if (!text.startsWith(u'"'))
        return std::nullopt;
    QByteArray bytes;
    qsizetype i = 1;
    while (i < text.size()) {
        // Plain characters go over in runs, so that surrogate pairs stay together.
        const qsizetype runStart = i;
        while (i < text.size() && text[i] != u'"' && text[i] != u'\\')
            ++i;
        bytes.append(text.mid(runStart, i - runStart).toUtf8());
        if (i >= text.size())
            break;
        if (text[i] == u'"')
            return GitQuotedName{decodeUtf8Lossy(bytes), i + 1};
        if (i + 1 >= text.size())
            return std::nullopt;
        const QChar escaped = text[i + 1];
        if (escaped >= u'0' && escaped <= u'3' && i + 3 < text.size()) {
            // Three octal digits stand for one byte of the UTF-8 name.
            int value = 0;
            bool octal = true;
            for (qsizetype k = 1; k <= 3; ++k) {
                const QChar digit = text[i + k];
                if (digit < u'0' || digit > u'7') {
                    octal = false;
                    break;
                }
                value = value * 8 + (digit.unicode() - u'0');
            }
            if (octal) {
                bytes.append(char(value));
                i += 4;
                continue;
            }
        }
        switch (escaped.unicode()) {
        case u'a': bytes.append('\a'); break;
        case u'b': bytes.append('\b'); break;
        case u't': bytes.append('\t'); break;
        case u'n': bytes.append('\n'); break;
        case u'v': bytes.append('\v'); break;
        case u'f': bytes.append('\f'); break;
        case u'r': bytes.append('\r'); break;
        default: bytes.append(QString(escaped).toUtf8()); break;
        }
        i += 2;
    }
    return std::nullopt;
}

// One side of a rename or a plain path, unquoted when git quoted it.
QString unquotedPiece(QStringView piece)
{
    if (piece.startsWith(u'"')) {
        if (const auto quoted = unquoteGitName(piece); quoted && quoted->length == piece.size())
            return quoted->name;
    }
    return piece.toString();
}

bool needsQuotes(QStringView path)
{
    if (path.startsWith(u'"') || path.contains(QStringLiteral(" -> ")))
        return true;
    return std::any_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// `path` in git's C-style quotes, for the few names that would otherwise read as a
// rename or break the line.
QString quotedGitName(QStringView path)
{
    QString quoted(1, u'"');
    for (const QChar c : path) {
        switch (c.unicode()) {
        case u'"': quoted += QStringLiteral("\\\""); break;
        case u'\\': quoted += QStringLiteral("\\\\"); break;
        case u'\a': quoted += QStringLiteral("\\a"); break;
        case u'\b': quoted += QStringLiteral("\\b"); break;
        case u'\t': quoted += QStringLiteral("\\t"); break;
        case u'\n': quoted += QStringLiteral("\\n"); break;
        case u'\v': quoted += QStringLiteral("\\v"); break;
        case u'\f': quoted += QStringLiteral("\\f"); break;
        case u'\r': quoted += QStringLiteral("\\r"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                quoted += QChar(u'\\') + QString::number(c.unicode(), 8).rightJustified(3, u'0');
            else
                quoted += c;
        }
    }
    return quoted + u'"';
}

// A path as the status list shows it: as it is, unless quotes must keep it apart.
QString listedGitName(QStringView path)
{
    return needsQuotes(path) ? quotedGitName(path) : path.toString();
}

// The list's text of a path from git's NUL-separated output: "old -> new" for a rename
// or copy.
QString listedGitName(QStringView path, const std::optional<QStringView> &originalPath)
{
    if (!originalPath)
        return listedGitName(path);
    return listedGitName(*originalPath) + QStringLiteral(" -> ") + listedGitName(path);
}

} // namespace

QList<GitStatusEntry> parseGitStatus(QStringView porcelain)
{
    QList<GitStatusEntry> entries;
    qsizetype changed = 0;
    qsizetype untracked = 0;
    const QList<QStringView> records = porcelain.split(u'\0');
    for (qsizetype i = 0; i < records.size() && (changed < gitStatusEntryLimit || untracked < gitStatusEntryLimit);
         ++i) {
        const QStringView record = records[i];
        if (record.size() < 4)
            continue;
        const QChar index = record[0];
        const QChar workTree = record[1];
        // A rename or copy is followed by the path it came from.
        std::optional<QStringView> originalPath;
        if ((index == u'R' || index == u'C' || workTree == u'R' || workTree == u'C') && i + 1 < records.size())
            originalPath = records[++i];
        const QString fileName = listedGitName(record.mid(3), originalPath);
        if (isIgnorableGitNoisePath(fileName))
            continue;
        const GitFileStatus status = statusFromColumns(index, workTree);
        qsizetype &kind = status == GitFileStatus::untracked ? untracked : changed;
        if (kind == gitStatusEntryLimit)
            continue;
        ++kind;
        entries.append(GitStatusEntry{fileName, status, QString()});
    }
    return entries;
}

CommandResult runGitStatus(const QString &path, const CommandRunner &run)
{
    // With -z git names every path from the repository's top and leaves it unquoted.
    return run(gitArguments(path, {QStringLiteral("status"), QStringLiteral("--porcelain=v2"), QStringLiteral("--branch"),
                                   QStringLiteral("-z")}),
               gitCommandTimeout);
}

QString porcelainV1FromV2(QStringView porcelainV2)
{
    // v1 lists the changed and the unmerged paths together in git's path order, where v2
    // lists the unmerged after the others; both list the untracked last.
    struct Record {
        QByteArray path;
        QString text;
    };
    QList<Record> changed;
    QList<Record> unmerged;
    QString untracked;
    const QList<QStringView> records = porcelainV2.split(u'\0');
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QStringView record = records[i];
        if (record.startsWith(u"? ")) {
            untracked += QStringLiteral("?? ");
            untracked += record.mid(2);
            untracked += u'\0';
            continue;
        }
        // "1 XY sub mH mI mW hH hI path", "2 XY sub mH mI mW hH hI Xscore path" followed
        // by the record of the path it came from, "u XY sub m1 m2 m3 mW h1 h2 h3 path";
        // a path may hold blanks.
        const QChar kind = record.isEmpty() ? QChar() : record[0];
        const int fieldsBeforePath = kind == u'1' ? 8 : kind == u'2' ? 9 : kind == u'u' ? 10 : 0;
        if (fieldsBeforePath == 0 || record.size() < 5 || record[1] != u' ' || record[4] != u' ')
            continue;
        qsizetype pathStart = 0;
        for (int field = 0; field < fieldsBeforePath && pathStart >= 0; ++field) {
            const qsizetype blank = record.indexOf(u' ', pathStart);
            pathStart = blank < 0 ? -1 : blank + 1;
        }
        if (pathStart < 0 || pathStart >= record.size())
            continue;
        const QStringView path = record.mid(pathStart);
        // v2 marks an unchanged side with "." where v1 has a blank.
        QString text = record.mid(2, 2).toString().replace(u'.', u' ');
        text += u' ';
        text += path;
        text += u'\0';
        if (kind == u'2' && i + 1 < records.size()) {
            text += records[++i];
            text += u'\0';
        }
        (kind == u'u' ? unmerged : changed).append(Record{path.toUtf8(), std::move(text)});
    }
    QList<Record> ordered;
    std::merge(changed.cbegin(), changed.cend(), unmerged.cbegin(), unmerged.cend(), std::back_inserter(ordered),
               [](const Record &a, const Record &b) { return a.path < b.path; });
    QString v1;
    for (const Record &record : ordered)
        v1 += record.text;
    return v1 + untracked;
}

QList<GitStatusEntry> gitStatusEntries(const CommandResult &status)
{
    if (!status.succeeded())
        return {};
    return parseGitStatus(porcelainV1FromV2(status.stdout));
}

QList<GitStatusEntry> loadGitStatus(const QString &path, const CommandRunner &run)
{
    return gitStatusEntries(runGitStatus(path, run));
}

namespace {

QString branchLineWithDistance(const QString &branchName, qint64 ahead, qint64 behind)
{
    if (ahead <= 0 && behind <= 0)
        return branchName;
    return branchName + QStringLiteral(" \u2191") + QString::number(ahead) + QStringLiteral(" \u2193")
        + QString::number(behind);
}

} // namespace

QString gitBranchLine(const QString &branchName, const std::optional<QString> &aheadBehindCounts)
{
    if (!aheadBehindCounts)
        return branchName;
    const QStringList pieces = aheadBehindCounts->simplified().split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return branchName;
    return branchLineWithDistance(branchName, countOrZero(pieces[1]), countOrZero(pieces[0]));
}

std::optional<QString> gitBranchLine(const GitWorktreeStatus &status)
{
    if (status.isDetached || !status.branchName)
        return std::nullopt;
    return branchLineWithDistance(*status.branchName, status.aheadCount.value_or(0), status.behindCount.value_or(0));
}

std::optional<QString> loadGitBranch(const QString &path, const CommandRunner &run)
{
    const CommandResult branch = run(
        {QStringLiteral("git"), QStringLiteral("-C"), path, QStringLiteral("branch"), QStringLiteral("--show-current")},
        gitCommandTimeout);
    if (!branch.succeeded())
        return std::nullopt;
    const QString name = trimmedText(branch.stdout);
    if (name.isEmpty())
        return std::nullopt;
    const CommandResult counts = run({QStringLiteral("git"), QStringLiteral("-C"), path, QStringLiteral("rev-list"),
                                      QStringLiteral("--left-right"), QStringLiteral("--count"),
                                      QStringLiteral("@{upstream}...HEAD")},
                                     gitCommandTimeout);
    return gitBranchLine(name, counts.succeeded() ? std::optional<QString>(counts.stdout) : std::nullopt);
}

std::optional<QString> loadGitDiffSummary(const QString &path, const CommandRunner &run)
{
    const CommandResult result = run({QStringLiteral("git"), QStringLiteral("-C"), path, QStringLiteral("diff"),
                                      QStringLiteral("--stat"), QStringLiteral("--no-color")},
                                     gitCommandTimeout);
    if (!result.succeeded())
        return std::nullopt;
    QString summary = trimmedText(result.stdout);
    if (summary.isEmpty())
        return std::nullopt;
    return summary;
}

QList<GitDiffStatEntry> parseGitDiffStats(QStringView numstat)
{
    QList<GitDiffStatEntry> entries;
    const QList<QStringView> records = numstat.split(u'\0');
    for (qsizetype i = 0; i < records.size(); ++i) {
        // Added, a tab, removed, a tab, the path (which may hold tabs of its own).
        const QStringView record = records[i];
        const qsizetype firstTab = record.indexOf(u'\t');
        const qsizetype secondTab = firstTab < 1 ? -1 : record.indexOf(u'\t', firstTab + 1);
        if (secondTab <= firstTab + 1)
            continue;
        const QStringView path = record.mid(secondTab + 1);
        QString fileName;
        if (!path.isEmpty()) {
            fileName = listedGitName(path);
        } else {
            // A rename: the old and the new path follow as records of their own.
            if (i + 2 >= records.size())
                break;
            fileName = listedGitName(records[i + 2], records[i + 1]);
            i += 2;
        }
        if (isIgnorableGitNoisePath(fileName))
            continue;
        entries.append(GitDiffStatEntry{fileName, countOrZero(record.left(firstTab)),
                                        countOrZero(record.mid(firstTab + 1, secondTab - firstTab - 1))});
    }
    return entries;
}

QList<GitDiffStatEntry> loadGitDiffStats(const QString &path, const CommandRunner &run)
{
    const CommandResult result = run({QStringLiteral("git"), QStringLiteral("-C"), path, QStringLiteral("diff"),
                                      QStringLiteral("--numstat"), QStringLiteral("-z")},
                                     gitCommandTimeout);
    if (!result.succeeded())
        return {};
    return parseGitDiffStats(result.stdout);
}

bool isIgnorableGitNoisePath(QStringView path)
{
    // Quoted names are tested unquoted, so "my folder/.DS_Store" is noise as well.
    const GitStatusPaths paths = gitStatusPaths(path);
    if (paths.originalPath && isIgnorableGitNoiseCandidate(*paths.originalPath))
        return true;
    if (isIgnorableGitNoiseCandidate(paths.path))
        return true;
    for (QStringView piece : path.split(QStringLiteral(" -> "))) {
        if (isIgnorableGitNoiseCandidate(unquotedPiece(piece)))
            return true;
    }
    return false;
}

bool isIgnorableGitNoiseCandidate(QStringView candidate)
{
    // A trailing carriage return is kept: it is what names the "Icon\r" file.
    qsizetype begin = 0;
    qsizetype end = candidate.size();
    while (begin < end && candidate[begin].isSpace())
        ++begin;
    while (end > begin && candidate[end - 1].isSpace() && candidate[end - 1] != u'\r')
        --end;
    QString normalized = candidate.mid(begin, end - begin).toString();
    normalized.replace(u'\\', u'/');
    const QStringList pieces = normalized.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return false;
    const QString &last = pieces.last();
    if (last == u".DS_Store" || last == u"Thumbs.db" || last == QStringLiteral("Icon\r") || last.startsWith(u"._"))
        return true;
    for (const QString &piece : pieces) {
        if (piece == u".Spotlight-V100" || piece == u".Trashes")
            return true;
    }
    return false;
}

GitStatusPaths gitStatusPaths(QStringView fileName)
{
    const QStringView arrow = u" -> ";
    if (fileName.startsWith(u'"')) {
        const auto first = unquoteGitName(fileName);
        if (!first)
            return GitStatusPaths{std::nullopt, fileName.toString()};
        const QStringView rest = fileName.mid(first->length);
        if (rest.isEmpty())
            return GitStatusPaths{std::nullopt, first->name};
        if (rest.startsWith(arrow))
            return GitStatusPaths{first->name, unquotedPiece(rest.mid(arrow.size()))};
        return GitStatusPaths{std::nullopt, fileName.toString()};
    }
    // A name holding the arrow is quoted, so an unquoted arrow can only be a rename's.
    const qsizetype at = fileName.indexOf(arrow);
    if (at < 0)
        return GitStatusPaths{std::nullopt, fileName.toString()};
    return GitStatusPaths{fileName.left(at).toString(), unquotedPiece(fileName.mid(at + arrow.size()))};
}

QString gitCommandPath(QStringView fileName)
{
    return gitStatusPaths(fileName).path;
}

} // namespace qm
