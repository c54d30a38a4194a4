#include "history/history_export.h"

#include "history/history_presentation.h"
#include "history/history_time.h"
#include "models/strict_json_reader.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QStringEncoder>

namespace qm {

namespace {

QJsonObject payloadHeader(Date exportedAt, const QString &dateRange, const std::optional<QString> &projectName,
                          const std::optional<QString> &projectPath, const QString &eventFilter,
                          const QStringList &sourceFilters)
{
    QJsonObject o{{QLatin1String("exportedAt"), exportedAt.toIso8601()},
                  {QLatin1String("dateRange"), dateRange},
                  {QLatin1String("eventFilter"), eventFilter},
                  {QLatin1String("sourceFilters"), QJsonArray::fromStringList(sourceFilters)}};
    insertOptional(o, QLatin1String("projectName"), projectName);
    insertOptional(o, QLatin1String("projectPath"), projectPath);
    return o;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029' || c == u'\v' ||
           c == u'\f';
}

// Lines of Markdown list items. A value's own line breaks become a line feed and an
// indentation four columns past the item's text: inside a list item such a line can
// only continue the item (or be code within it), never open a heading or another item.
class MarkdownLines {
public:
    void line(const QString &text) { m_lines.append(text); }
    // "<marker><label><value>": the item's text begins after `marker` ("- " or "  - ").
    void item(QLatin1StringView marker, const QString &labelAndValue)
    {
        m_lines.append(QString(marker) + continued(labelAndValue, int(marker.size())));
    }
    // A line that continues the item above it, indented to the item's text.
    void continuation(int textColumn, const QString &value)
    {
        m_lines.append(QString(textColumn, u' ') + continued(value, textColumn));
    }
    // A heading cannot continue on another line: its breaks become spaces.
    void heading(const QString &prefix, const QString &text)
    {
        QString flat = text;
        for (QChar &c : flat) {
            if (isLineBreak(c))
                c = u' ';
        }
        m_lines.append(prefix + flat);
    }
    QString joined() const { return m_lines.join(u'\n'); }

private:
    static QString continued(const QString &value, int textColumn)
    {
        if (!std::any_of(value.begin(), value.end(), isLineBreak))
            return value;
        // Breaks at the end carry nothing and would add empty lines.
        qsizetype end = value.size();
        while (end > 0 && isLineBreak(value[end - 1]))
            --end;
        const QString indent(textColumn + 4, u' ');
        QString result;
        result.reserve(end + 16);
        for (qsizetype i = 0; i < end; ++i) {
            const QChar c = value[i];
            if (!isLineBreak(c)) {
                result.append(c);
                continue;
            }
            if (c == u'\r' && i + 1 < end && value[i + 1] == u'\n')
                ++i;
            result.append(u'\n');
            // Empty lines stay empty rather than carrying trailing blanks.
            if (i + 1 < end && !isLineBreak(value[i + 1]))
                result.append(indent);
        }
        return result;
    }

    QStringList m_lines;
};

void appendFilterLines(MarkdownLines &md, const HistoryExportFilters &filters, Date now, const QLocale &locale)
{
    md.item(QLatin1String("- "), QStringLiteral("Exported: ") + HistoryTime::exportLong(now, locale));
    md.item(QLatin1String("- "), QStringLiteral("Range: ") + displayTitle(filters.dateRange));
    md.item(QLatin1String("- "), QStringLiteral("Event Filter: ") + displayTitle(filters.eventFilter));
    if (filters.projectName) {
        md.item(QLatin1String("- "), QStringLiteral("Project: ") + *filters.projectName);
        if (filters.projectPath)
            md.item(QLatin1String("- "), QStringLiteral("Path: ") + *filters.projectPath);
    }
}

template <typename T, typename Text>
void appendSubList(MarkdownLines &md, const QString &label, const QList<T> &items, qsizetype limit, Text text)
{
    if (items.isEmpty())
        return;
    md.item(QLatin1String("- "), label);
    for (qsizetype i = 0; i < std::min(limit, items.size()); ++i)
        md.item(QLatin1String("  - "), text(items[i]));
}

template <typename T, typename Text>
QString joinedNames(const QList<T> &items, Text text)
{
    QStringList names;
    names.reserve(items.size());
    for (const T &item : items)
        names.append(text(item));
    return names.join(QStringLiteral(", "));
}

void appendEntry(MarkdownLines &md, const HistoryTimelineEntry &e, Date now, const QLocale &locale)
{
    const auto dash = QLatin1String("- ");
    auto optionalLine = [&](const char *label, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            md.item(dash, QLatin1String(label) + *value);
    };
    md.heading(QStringLiteral("## "), historyProjectName(e.projectPath));
    md.line(QString());
    md.item(dash, QStringLiteral("Source: ") + sourceLine(e));
    md.item(dash, QStringLiteral("Time: ") + HistoryTime::inspector(e.startedAt, locale) + QStringLiteral(" to ") +
                      (e.endedAt ? HistoryTime::inspector(*e.endedAt, locale) : QStringLiteral("Now")));
    md.item(dash, QStringLiteral("Duration: ") + historyDurationText(focusedSeconds(e, now)));
    optionalLine("Path: ", e.currentPath);
    optionalLine("Command: ", e.currentCommand);
    optionalLine("Focus: ", e.focusTitle);
    md.item(dash, QStringLiteral("Summary: ") +
                      joinedNames(summaryTokens(e), [](const HistorySummaryToken &t) { return t.label; }));
    appendSubList(md, QStringLiteral("Commits:"), e.commitActivities, 8,
                  [](const FocusCommitActivity &c) { return c.summary; });
    appendSubList(md, QStringLiteral("Files:"), e.gitActivities, 12, [](const FocusGitActivity &g) {
        return displayedFileName(g) + QStringLiteral(" [") + g.status + u']';
    });
    appendSubList(md, QStringLiteral("Tools:"), e.toolActivities, 10,
                  [](const FocusToolActivity &t) { return t.toolName + QStringLiteral(": ") + t.detail; });
    if (!e.todoHighlights.isEmpty())
        md.item(dash, QStringLiteral("Todos: ") + e.todoHighlights.join(QStringLiteral(", ")));
    appendSubList(md, QStringLiteral("Goals:"), e.goalActivities, 8,
                  [](const FocusGoalActivity &g) { return g.status + QStringLiteral(": ") + g.title; });
    auto processName = [](const FocusProcessActivity &p) { return p.processName; };
    if (!e.processStarted.isEmpty())
        md.item(dash, QStringLiteral("Processes Started: ") + joinedNames(e.processStarted, processName));
    if (!e.processStopped.isEmpty())
        md.item(dash, QStringLiteral("Processes Stopped: ") + joinedNames(e.processStopped, processName));
    md.line(QString());
}

// UTF-8 without lossy conversion: a lone surrogate is an error, not a silent U+FFFD.
HistoryExportData utf8Data(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return {{}, QStringLiteral("The text could not be encoded as UTF-8.")};
    return {std::move(bytes), std::nullopt};
}

HistoryExportData jsonData(const QJsonObject &payload)
{
    // QJsonDocument writes keys sorted and slashes plain.
    return {QJsonDocument(payload).toJson(QJsonDocument::Indented), std::nullopt};
}

} // namespace

QString fileExtension(HistoryExportFormat format)
{
    return format == HistoryExportFormat::markdown ? QStringLiteral("md") : QStringLiteral("json");
}

QStringList HistoryExportFilters::sourceLabels() const
{
    QList<FocusSourceKind> ordered(sources.begin(), sources.end());
    std::sort(ordered.begin(), ordered.end(),
              [](FocusSourceKind a, FocusSourceKind b) { return rawValue(a) < rawValue(b); });
    QStringList labels;
    for (FocusSourceKind source : ordered)
        labels.append(sourceLabel(source));
    return labels;
}

HistoryExportPayload HistoryExportPayload::make(const HistoryExportFilters &filters,
                                                QList<HistoryTimelineEntry> entries, Date exportedAt)
{
    return {exportedAt,
            displayTitle(filters.dateRange),
            filters.projectName,
            filters.projectName ? filters.projectPath : std::nullopt,
            displayTitle(filters.eventFilter),
            filters.sourceLabels(),
            std::move(entries)};
}

QJsonObject HistoryExportPayload::toJson() const
{
    QJsonObject o = payloadHeader(exportedAt, dateRange, projectName, projectPath, eventFilter, sourceFilters);
    o.insert(QLatin1String("entries"), recordsToJson(entries, JsonDateStyle::Iso8601));
    return o;
}

HistoryActionExportPayload HistoryActionExportPayload::make(const HistoryExportFilters &filters,
                                                            QList<HistoryActionEvent> actions, Date exportedAt)
{
    return {exportedAt,
            displayTitle(filters.dateRange),
            filters.projectName,
            filters.projectName ? filters.projectPath : std::nullopt,
            displayTitle(filters.eventFilter),
            filters.sourceLabels(),
            std::move(actions)};
}

QJsonObject HistoryActionExportPayload::toJson() const
{
    QJsonObject o = payloadHeader(exportedAt, dateRange, projectName, projectPath, eventFilter, sourceFilters);
    o.insert(QLatin1String("actions"), recordsToJson(actions, JsonDateStyle::Iso8601));
    return o;
}

QString markdownExport(const QList<HistoryTimelineEntry> &entries, const HistoryExportFilters &filters, Date now,
                       const QLocale &locale)
{
    MarkdownLines md;
    md.line(QStringLiteral("# Quillmarsh History Export"));
    md.line(QString());
    appendFilterLines(md, filters, now, locale);
    const QStringList sources = filters.sourceLabels();
    md.item(QLatin1String("- "),
            QStringLiteral("Sources: ") + (sources.isEmpty() ? QStringLiteral("None") : sources.join(QStringLiteral(", "))));
    md.line(QString());
    for (const HistoryTimelineEntry &entry : entries)
        appendEntry(md, entry, now, locale);
    return md.joined();
}

QString markdownExport(const QList<HistoryActionEvent> &actions, const HistoryExportFilters &filters, Date now,
                       const QLocale &locale)
{
    MarkdownLines md;
    md.line(QStringLiteral("# Quillmarsh Action Timeline Export"));
    md.line(QString());
    appendFilterLines(md, filters, now, locale);
    md.line(QString());
    for (const HistoryActionEvent &a : actions) {
        md.item(QLatin1String("- "), HistoryTime::inspector(a.timestamp, locale) + QStringLiteral("  ") +
                                         displayTitle(a.kind) + QStringLiteral(": ") + a.primaryText);
        if (a.secondaryText && !a.secondaryText->isEmpty())
            md.continuation(2, *a.secondaryText);
        if (a.detailText && !a.detailText->isEmpty())
            md.continuation(2, *a.detailText);
    }
    return md.joined();
}

HistoryExportData exportData(const QList<HistoryTimelineEntry> &entries, HistoryExportFormat format,
                             const HistoryExportFilters &filters, Date now, const QLocale &locale)
{
    if (format == HistoryExportFormat::markdown)
        return utf8Data(markdownExport(entries, filters, now, locale));
    return jsonData(HistoryExportPayload::make(filters, entries, now).toJson());
}

HistoryExportData exportData(const QList<HistoryActionEvent> &actions, HistoryExportFormat format,
                             const HistoryExportFilters &filters, Date now, const QLocale &locale)
{
    if (format == HistoryExportFormat::markdown)
        return utf8Data(markdownExport(actions, filters, now, locale));
    return jsonData(HistoryActionExportPayload::make(filters, actions, now).toJson());
}

QString suggestedFilename(const QString &title, HistoryExportFormat format, Date today, const QLocale &locale)
{
    QString slug;
    const QString lowered = title.toLower().replace(u' ', u'-');
    for (char32_t c : lowered.toUcs4()) {
        // Letters and numbers of every script; marks too, so a decomposed accent stays
        // with its letter.
        const auto category = QChar::category(c);
        const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                          category == QChar::Mark_Enclosing;
        if (c == U'-' || QChar::isLetterOrNumber(c) || mark)
            slug.append(QString::fromUcs4(&c, 1));
    }
    const QString base = slug.isEmpty() ? QStringLiteral("quillmarsh-history") : QStringLiteral("quillmarsh-history-") + slug;
    QString date = HistoryTime::fileNameDate(today, locale);
    date.replace(u'/', u'-');
    return base + u'-' + date + u'.' + fileExtension(format);
}

} // namespace qm
