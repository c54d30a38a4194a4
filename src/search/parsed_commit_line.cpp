/*
 * Splits a git history line from left to right: the hash is found first, the text before it
 * becomes the graph, and only the remainder is searched for a date and message.
 */
#include "search/parsed_commit_line.h"

#include <QtCore/QRegularExpression>

namespace qm {

namespace {

// Only spaces and tabs, as the history lines are split.
QString trimmedOfBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

} // namespace

ParsedCommitLine parseCommitLine(const QString &line)
{
    static const QRegularExpression hashPattern(QStringLiteral("[0-9a-f]{7,}"));
    static const QRegularExpression datePattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2}"));

    // For "* 1a2b3c4 2024-05-01 Fix parser" the parts are graph "*", hash "1a2b3c4", date
    // "2024-05-01" and message "Fix parser".
    ParsedCommitLine parsed;
    const QRegularExpressionMatch hash = hashPattern.match(line);
    if (!hash.hasMatch()) {
        parsed.message = line;
        return parsed;
    }
    parsed.hash = hash.captured();
    const QString graph = trimmedOfBlanks(QStringView(line).left(hash.capturedStart()));
    if (!graph.isEmpty())
        parsed.graph = graph;
    const QString rest = trimmedOfBlanks(QStringView(line).mid(hash.capturedEnd()));

    const QRegularExpressionMatch date = datePattern.match(rest);
    if (!date.hasMatch()) {
        parsed.message = rest;
    } else {
        parsed.date = date.captured();
        parsed.message = trimmedOfBlanks(QStringView(rest).mid(date.capturedEnd()));
    }
    // The message is empty when the line ends at its hash or date; those parts stay set beside the
    // whole-line message.
    if (parsed.message.isEmpty())
        parsed.message = line;
    return parsed;
}

} // namespace qm
