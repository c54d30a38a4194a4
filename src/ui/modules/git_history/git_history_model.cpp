/*
 * Turns raw log lines into the items the card draws. Lines are parsed one by one, then one choice
 * is made for the whole history: if a graph column shows branch lines, the rows stay plain and in
 * order; otherwise neighbouring lines of one date are gathered under day headers. Commit items
 * refer to their line by index, so the lists of lines and parsed lines must stay parallel.
 */
#include "ui/modules/git_history/git_history_model.h"

#include "base/last_path_component.h"
#include "base/sidebar_display_texts.h"

#include <QtCore/QRegularExpression>

namespace qm {

namespace {

// The blank counts as graph, so the gaps between branch marks do not end the prefix.
bool isGraphCharacter(QChar c)
{
    return c == u'*' || c == u'|' || c == u'/' || c == u'\\' || c == u' ';
}

QString trimmedBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start).toString();
}

int integerOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Splits off the graph prefix, then looks for hash, date and message in the rest. With 2025 as the
// current year, "| * 1a2b3c4 2024-03-05 Fix" gives the graph "| *", the date "3/5/24" and the
// message "Fix"; in 2024 the date is "3/5". A line that does not match keeps its text as the
// message, with no hash or date set.
ParsedGitLine parseGitLogLine(QStringView line, int currentYear)
{
    static const QRegularExpression commit(QStringLiteral("([0-9a-f]{7,})\\s+(\\d{4})-(\\d{2})-(\\d{2})\\s+(.*)"));
    qsizetype graphEnd = 0;
    while (graphEnd < line.size() && isGraphCharacter(line[graphEnd]))
        ++graphEnd;
    ParsedGitLine parsed;
    parsed.graph = trimmedBlanks(line.first(graphEnd));
    const QStringView rest = line.mid(graphEnd);

    const QRegularExpressionMatch match = commit.match(rest.toString());
    if (!match.hasMatch()) {
        parsed.message = trimmedBlanks(rest);
        return parsed;
    }
    parsed.hash = match.captured(1);
    const int year = integerOrZero(match.captured(2));
    const int month = integerOrZero(match.captured(3));
    const int day = integerOrZero(match.captured(4));
    QString date = QString::number(month) + u'/' + QString::number(day);
    if (year != currentYear)
        date += u'/' + QString::number(year % 100);
    parsed.shortDate = date;
    parsed.message = match.captured(5);
    return parsed;
}

QList<GitHistoryDayGroup> gitHistoryDayGroups(const QList<std::optional<QString>> &dates)
{
    QList<GitHistoryDayGroup> groups;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        if (!groups.isEmpty() && groups.last().label == dates[i])
            groups.last().indices.append(i);
        else
            groups.append({i, dates[i], {i}});
    }
    return groups;
}

// "3/5" becomes "Mar 5", and a third piece is added as the year after an apostrophe. Text that is
// not such a date comes back unchanged.
QString gitHistoryDayLabel(const QString &shortDate)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QStringList pieces = shortDate.split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return shortDate;
    bool monthOk = false;
    bool dayOk = false;
    const int month = pieces[0].toInt(&monthOk);
    const int day = pieces[1].toInt(&dayOk);
    // The range check also keeps the month lookup inside its table.
    if (!monthOk || month < 1 || month > 12 || !dayOk)
        return shortDate;
    QString label = QString::fromLatin1(months[month - 1]) + u' ' + QString::number(day);
    if (pieces.size() == 3)
        label += QStringLiteral(" \u2019") + pieces[2];
    return label;
}

QString gitHistoryCommitCountText(qsizetype count)
{
    return countedNoun(count, QStringLiteral("commit"));
}

// Gives the first match when a hash occurs twice. The result indexes the drawn lines, which are
// cut to the limit.
std::optional<qsizetype> GitHistoryModel::indexOfCommit(const QString &hash) const
{
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        if (parsed[i].hash == hash)
            return i;
    }
    return std::nullopt;
}

GitHistoryModel gitHistoryModel(const QStringList &history, int currentYear)
{
    GitHistoryModel model;
    model.lines = history.first(std::min(history.size(), GitHistoryModel::lineLimit));
    model.parsed.reserve(model.lines.size());
    for (const QString &line : model.lines) {
        model.parsed.append(parseGitLogLine(line, currentYear));
        const QString &graph = model.parsed.last().graph;
        // "*" alone never makes a graph.
        if (graph.contains(u'|') || graph.contains(u'/') || graph.contains(u'\\'))
            model.graphLayout = true;
    }

    // A header between rows would break the branch lines, so a graph gets none, and each row shows
    // its own date instead.
    if (model.graphLayout) {
        for (qsizetype i = 0; i < model.lines.size(); ++i)
            model.items.append({GitHistoryItem::Kind::commitRow, {}, 0, false, i, true});
        return model;
    }
    QList<std::optional<QString>> dates;
    dates.reserve(model.parsed.size());
    for (const ParsedGitLine &line : model.parsed)
        dates.append(line.shortDate);
    for (const GitHistoryDayGroup &group : gitHistoryDayGroups(dates)) {
        // Lines without a date get no header, and their rows are told to show the date themselves.
        if (group.label) {
            model.items.append({GitHistoryItem::Kind::dayHeader, gitHistoryDayLabel(*group.label),
                                group.indices.size(), group.id == 0, 0, false});
        }
        for (qsizetype index : group.indices)
            model.items.append({GitHistoryItem::Kind::commitRow, {}, 0, false, index, !group.label.has_value()});
    }
    return model;
}

// Without a repository there is no subtitle; otherwise it is the last part of the root path.
std::optional<QString> gitHistorySubtitle(const std::optional<QString> &gitRoot)
{
    if (!gitRoot)
        return std::nullopt;
    return lastPathComponent(*gitRoot);
}

} // namespace qm
