/*
 * Picks the hash, date and message out of one line of text, with each parser searching the whole
 * line on its own, and turns a commit's change counts into short coloured texts.
 */
#include "ui/viewer/commit_line.h"

#include <QtCore/QRegularExpression>

namespace qm {

namespace {

std::optional<QString> firstMatch(const QRegularExpression &expression, const QString &line, int group)
{
    const QRegularExpressionMatch match = expression.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(group);
}

} // namespace

std::optional<QString> parseHash(const QString &line)
{
    // The match is unanchored, so graph characters before the hash don't matter. A date can't
    // match, as its longest run of digits is four.
    static const QRegularExpression hash(QStringLiteral("[0-9a-f]{7,}"));
    return firstMatch(hash, line, 0);
}

std::optional<QString> parseDate(const QString &line)
{
    static const QRegularExpression date(QStringLiteral(R"([0-9]{4}-[0-9]{2}-[0-9]{2})"));
    return firstMatch(date, line, 0);
}

std::optional<QString> parseMessage(const QString &line)
{
    // Nothing but white space may stand between hash and date. A line that ends right after the
    // date gives no message, while one with a blank after it gives an empty one.
    static const QRegularExpression message(QStringLiteral(R"([0-9a-f]{7,}\s+[0-9]{4}-[0-9]{2}-[0-9]{2}\s+(.*))"));
    return firstMatch(message, line, 1);
}

QList<CommitStatText> commitStatTexts(const CommitDiffResult &result)
{
    QList<CommitStatText> texts;
    // With 1 file, 12 insertions and 0 deletions the list is "1 file", "+12".
    if (result.filesChanged >= 1)
        texts.append({QString::number(result.filesChanged) + (result.filesChanged == 1 ? QStringLiteral(" file") : QStringLiteral(" files")),
                      {ThemeColorRole::text2}, false});
    if (result.insertions >= 1)
        texts.append({u'+' + QString::number(result.insertions), {ThemeColorRole::green}, true});
    if (result.deletions >= 1)
        texts.append({u'-' + QString::number(result.deletions), {ThemeColorRole::red}, true});
    return texts;
}

} // namespace qm
