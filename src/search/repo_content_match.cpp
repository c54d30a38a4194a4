/*
 * Builds the rg command line, runs it through the given runner and turns its output into match
 * records. loadRepoContentMatches ties the steps together: arguments supplies the words, the exit
 * status decides whether the output is read, and parseRepoMatch takes one line at a time, giving
 * none for those it cannot split.
 */
#include "search/repo_content_match.h"

namespace qm::RepoContentSearch {

namespace {

QStringView trimmedOfBlanks(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

bool isDecimal(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QStringList arguments(const QString &query, const QString &projectPath)
{
    // --max-count 1 stops at the first matching line of each file, and --fixed-strings takes the
    // query as plain text, so "a.b" does not find "axb".
    QStringList words{QStringLiteral("rg"),          QStringLiteral("--line-number"),  QStringLiteral("--no-heading"),
                      QStringLiteral("--color"),     QStringLiteral("never"),          QStringLiteral("--hidden"),
                      QStringLiteral("--ignore-case"), QStringLiteral("--fixed-strings"), QStringLiteral("--max-count"),
                      QStringLiteral("1"),           QStringLiteral("--max-filesize"), QStringLiteral("256K")};
    for (const char *glob : {"*.md", "*.txt", "*.json", "*.yaml", "*.yml", "*.toml", "*.ini", "*.cfg", "*.conf",
                             ".env*", "*.plist", "*.xml"}) {
        words.append(QStringLiteral("--glob"));
        words.append(QString::fromLatin1(glob));
    }
    // A query that starts with "-" is still the pattern.
    words.append(QStringLiteral("--"));
    words.append(query);
    words.append(projectPath);
    return words;
}

std::optional<RepoContentMatch> parseRepoMatch(QStringView line, QStringView projectPath)
{
    // For "/p/docs/a.md:12:key: value" the colons are at 12 and 15, so the number is the two
    // characters from 13 on, and the later colon stays in the snippet.
    const qsizetype first = line.indexOf(u':');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = line.indexOf(u':', first + 1);
    if (second < 0)
        return std::nullopt;
    const QStringView number = line.mid(first + 1, second - first - 1);
    // toLongLong alone would also take a sign or leading blanks, so the digits are checked first;
    // ok then catches a number too large for 64 bits.
    if (!isDecimal(number))
        return std::nullopt;
    bool ok = false;
    const qint64 lineNumber = number.toLongLong(&ok);
    if (!ok)
        return std::nullopt;

    RepoContentMatch match;
    match.fullPath = line.left(first).toString();
    match.lineNumber = lineNumber;
    match.snippet = trimmedOfBlanks(line.mid(second + 1)).toString();
    // The closing slash keeps "/p/app2/x.md" from counting as inside "/p/app".
    const QString prefix = projectPath.endsWith(u'/') ? projectPath.toString() : projectPath.toString() + u'/';
    match.relativePath = match.fullPath.startsWith(prefix) ? match.fullPath.mid(prefix.size()) : match.fullPath;
    return match;
}

QList<RepoContentMatch> loadRepoContentMatches(const QString &query, const QString &projectPath,
                                               const CommandRunner &runner)
{
    const CommandResult result = runner(arguments(query, projectPath), timeout);
    if (result.exitCode != 0 && result.exitCode != 1)
        return {};
    QList<RepoContentMatch> matches;
    qsizetype read = 0;
    for (QStringView line : QStringView(result.stdout).tokenize(u'\n', Qt::SkipEmptyParts)) {
        // Counted before parsing, so the 13th non-empty line ends the loop even if earlier ones
        // were dropped.
        if (read++ == lineLimit)
            break;
        if (std::optional<RepoContentMatch> match = parseRepoMatch(line, projectPath))
            matches.append(std::move(*match));
    }
    return matches;
}

} // namespace qm::RepoContentSearch
