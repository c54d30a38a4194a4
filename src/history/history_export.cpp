/*
 * Writes spans or action events out as Markdown or JSON, and proposes a name for the file. Both
 * formats work the same way: a header is made from the filters, the records are encoded in ranges
 * that may run in parallel, and the resulting bytes are joined in order behind or inside the
 * header. Markdown goes through a line collector that keeps line breaks in values from changing
 * the document's structure. JSON is spliced together as bytes, so the indentation and separators
 * written here must match what QJsonDocument produces for a whole document.
 */
#include "history/history_export.h"

#include "history/history_presentation.h"
#include "history/history_time.h"
#include "models/strict_json_reader.h"

#include <QtCore/QJsonDocument>
#include <QtConcurrent/QtConcurrentMap>
#include <QtCore/QStringEncoder>

namespace qm {

namespace {

// Both payload types build their header here, so span and action exports carry the same header
// keys.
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

// Covers the Unicode line and paragraph separators, next line, vertical tab and form feed besides
// the usual two, because a reader of the text may break a line at any of them.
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
    // Adds the text as it is, without looking for line breaks, so it is meant for fixed titles and
    // empty lines; values belong in item(), continuation() or heading().
    void line(const QString &text) { m_lines.append(text); }
    // "<marker><label><value>": the item's text begins after `marker` ("- " or "  - ").
    void item(QLatin1StringView marker, const QString &labelAndValue)
    {
        // The marker's length is the column where the item's text begins: 2 for "- " and 4 for "
        // - ". Continued lines are indented from there.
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
        // Each break character becomes its own space, so a carriage return with a line feed leaves
        // two.
        for (QChar &c : flat) {
            if (isLineBreak(c))
                c = u' ';
        }
        m_lines.append(prefix + flat);
    }
    QString joined() const { return m_lines.join(u'\n'); }

private:
    // With a text column of 2, "a", a line break and "b" become "a", a line feed and "b" after six
    // spaces. With a column of 4 the indentation is eight. A value made only of line breaks
    // becomes empty.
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
            // A carriage return followed by a line feed is one break; counting both would add an
            // empty line.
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
    // The path is written only together with a project name, as in the JSON payloads, which drop
    // the path when there is no name.
    if (filters.projectName) {
        md.item(QLatin1String("- "), QStringLiteral("Project: ") + *filters.projectName);
        if (filters.projectPath)
            md.item(QLatin1String("- "), QStringLiteral("Path: ") + *filters.projectPath);
    }
}

// Writes nothing for an empty list, so no label stands without items. Past `limit` the remaining
// items are left out: with a limit of 12, a span with 15 files lists the first 12.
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
    // Treats an empty text like a missing one, so no label is left without a value.
    auto optionalLine = [&](const char *label, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            md.item(dash, QLatin1String(label) + *value);
    };
    md.heading(QStringLiteral("## "), historyProjectName(e.projectPath));
    md.line(QString());
    md.item(dash, QStringLiteral("Source: ") + sourceLine(e));
    // A span without an end is still open: it reads "to Now", and its duration below is counted
    // with the same `now` that the header gives as the export time.
    md.item(dash, QStringLiteral("Time: ") + HistoryTime::detail(e.startedAt, locale) + QStringLiteral(" to ") +
                      (e.endedAt ? HistoryTime::detail(*e.endedAt, locale) : QStringLiteral("Now")));
    md.item(dash, QStringLiteral("Duration: ") + historyDurationText(focusedSeconds(e, now)));
    optionalLine("Path: ", e.currentPath);
    optionalLine("Command: ", e.currentCommand);
    optionalLine("Focus: ", e.focusTitle);
    // Written for every span, whereas the lists below appear only when they have items.
    md.item(dash, QStringLiteral("Summary: ") +
                      joinedNames(summaryTokens(e), [](const HistorySummaryToken &t) { return t.label; }));
    appendSubList(md, QStringLiteral("Commits:"), e.commitActivities, 8,
                  [](const FocusCommitActivity &c) { return c.summary; });
    appendSubList(md, QStringLiteral("Files:"), e.gitActivities, 12, [](const FocusGitActivity &g) {
        // The word, not the stored code: "?" reads as unknown, not as untracked.
        return displayedFileName(g) + QStringLiteral(" [") + statusLabel(g) + u']';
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
    // An empty last line makes the joined block end in a line feed. With the one put between
    // blocks, this leaves an empty line before the next heading.
    md.line(QString());
}

// The entry's block, ending with an empty line.
QString markdownBlock(const HistoryTimelineEntry &entry, Date now, const QLocale &locale)
{
    MarkdownLines md;
    appendEntry(md, entry, now, locale);
    return md.joined();
}

QString markdownBlock(const HistoryActionEvent &a, const QLocale &locale)
{
    MarkdownLines md;
    // An action is a single list item without an empty line after it, so consecutive actions form
    // one list.
    md.item(QLatin1String("- "), HistoryTime::detail(a.timestamp, locale) + QStringLiteral("  ") +
                                     displayTitle(a.kind) + QStringLiteral(": ") + a.primaryText);
    // Column 2 is where the text after "- " begins, so the secondary and detail texts stay part of
    // the item above.
    if (a.secondaryText && !a.secondaryText->isEmpty())
        md.continuation(2, *a.secondaryText);
    if (a.detailText && !a.detailText->isEmpty())
        md.continuation(2, *a.detailText);
    return md.joined();
}

// The header, ending with an empty line; only a focus-span export lists the sources.
QString markdownHeader(const QString &title, const HistoryExportFilters &filters, Date now, const QLocale &locale,
                       bool listsSources)
{
    MarkdownLines md;
    md.line(title);
    md.line(QString());
    appendFilterLines(md, filters, now, locale);
    if (listsSources) {
        const QStringList sources = filters.sourceLabels();
        // An empty choice of sources is written as "None", so that the line does not end after its
        // label.
        md.item(QLatin1String("- "), QStringLiteral("Sources: ") +
                                         (sources.isEmpty() ? QStringLiteral("None") : sources.join(QStringLiteral(", "))));
    }
    md.line(QString());
    return md.joined();
}

// The header and the blocks, one line feed apart.
template <typename Record, typename Block>
QString markdownDocument(const QString &header, const QList<Record> &records, Block block)
{
    // The header is the first part, so without records the document is just the header.
    QStringList parts{header};
    parts.reserve(records.size() + 1);
    for (const Record &record : records)
        parts.append(block(record));
    return parts.join(u'\n');
}

const QString utf8Error = QStringLiteral("The text could not be encoded as UTF-8.");

// UTF-8 without lossy conversion: a lone surrogate is an error, not a silent U+FFFD.
std::optional<QByteArray> strictUtf8(QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

// Encodes the records in ranges of a few hundred, on the thread pool when there are
// several (the calling thread takes part, so this works from a pool thread too), and
// gives the ranges' texts in order.
template <typename Record, typename EncodeRange>
QList<std::optional<QByteArray>> encodeInRanges(const QList<Record> &records, EncodeRange encode)
{
    // 600 records give the ranges 0 to 256, 256 to 512 and 512 to 600, the end of each excluded.
    // An empty list gives no range and so an empty result.
    constexpr qsizetype rangeSize = 256;
    QList<std::pair<qsizetype, qsizetype>> ranges;
    for (qsizetype from = 0; from < records.size(); from += rangeSize)
        ranges.append({from, std::min(records.size(), from + rangeSize)});
    auto encodeOne = [&encode](const std::pair<qsizetype, qsizetype> &range) -> std::optional<QByteArray> {
        return encode(range.first, range.second);
    };
    // With one range there is nothing to share out, so it is encoded directly on the calling
    // thread.
    if (ranges.size() <= 1) {
        QList<std::optional<QByteArray>> single;
        for (const auto &range : ranges)
            single.append(encodeOne(range));
        return single;
    }
    // Waits until all ranges are done, so `encode` may refer to the caller's local variables. It
    // can run on several threads at once and must therefore only read what it shares with them.
    // The results keep the order of `ranges`, which the joining code relies on.
    return QtConcurrent::blockingMapped<QList<std::optional<QByteArray>>>(ranges, encodeOne);
}

// Gives the same text as markdownDocument(), but as bytes: blocks are joined by a line feed inside
// a range, and each range is preceded by one, so the borders between ranges do not show.
template <typename Record, typename Block>
HistoryExportData markdownData(const QString &header, const QList<Record> &records, Block block)
{
    const auto chunks = encodeInRanges(records, [&](qsizetype from, qsizetype to) -> std::optional<QByteArray> {
        QStringList parts;
        for (qsizetype i = from; i < to; ++i)
            parts.append(block(records[i]));
        return strictUtf8(parts.join(u'\n'));
    });
    std::optional<QByteArray> bytes = strictUtf8(header);
    if (!bytes)
        return {{}, utf8Error};
    // The first pass looks for a failed range and adds up the size, with one byte for each line
    // feed. A single failure gives up the whole export and returns the error with empty data
    // instead of a document with a gap.
    qsizetype size = bytes->size();
    for (const auto &chunk : chunks) {
        if (!chunk)
            return {{}, utf8Error};
        size += chunk->size() + 1;
    }
    bytes->reserve(size);
    for (const auto &chunk : chunks)
        bytes->append('\n').append(*chunk);
    return {std::move(*bytes), std::nullopt};
}

// Appends a record's document with every line indented as an element of the payload's
// array. Raw line feeds occur only between tokens (strings escape theirs).
void appendIndented(QByteArray &out, QByteArrayView element)
{
    // Eight spaces are two levels of QJsonDocument's four: one for the payload object and one for
    // the array. A record's own fields, already indented by four, end up at twelve.
    constexpr QByteArrayView indent("        ");
    qsizetype from = 0;
    while (true) {
        out.append(indent);
        const qsizetype lineFeed = element.indexOf('\n', from);
        if (lineFeed < 0) {
            out.append(element.sliced(from));
            return;
        }
        // The line feed is copied along with its line; the last piece has none, so the caller
        // decides what follows the element.
        out.append(element.sliced(from, lineFeed + 1 - from));
        from = lineFeed + 1;
    }
}

// The payload's JSON: QJsonDocument writes keys sorted and slashes plain. The records
// are encoded apart, a range at a time, and spliced into the array where the whole
// document would have them, with the same indentation: one document of thousands of
// records would take several times longer and hold the whole tree in memory.
template <typename Record>
HistoryExportData jsonData(QJsonObject header, QLatin1StringView key, const QList<Record> &records)
{
    // An empty array needs no splicing, so the document is written whole.
    if (records.isEmpty()) {
        header.insert(key, QJsonArray());
        return {QJsonDocument(header).toJson(QJsonDocument::Indented), std::nullopt};
    }
    const auto chunks = encodeInRanges(records, [&records](qsizetype from, qsizetype to) -> std::optional<QByteArray> {
        QByteArray text;
        for (qsizetype i = from; i < to; ++i) {
            const QByteArray element =
                QJsonDocument(records[i].toJson(JsonDateStyle::Iso8601)).toJson(QJsonDocument::Indented);
            // Separates elements within a range only; the comma between two ranges is added when
            // the chunks are joined.
            if (i > from)
                text.append(",\n");
            appendIndented(text, QByteArrayView(element).chopped(1)); // without the final line feed
        }
        return text;
    });
    // Stands in for the array while the header is written, so that QJsonDocument decides where the
    // key goes among the sorted keys. It is replaced by the encoded records below.
    const QString placeholder = QStringLiteral("\x01\x02records\x02\x01");
    header.insert(key, placeholder);
    const QByteArray document = QJsonDocument(header).toJson(QJsonDocument::Indented);
    // The placeholder as it looks once written, with its control characters escaped. A project
    // name or path cannot imitate it, because quotes inside a JSON string are preceded by a
    // backslash and the quotes here are not.
    const QByteArray marker = '"' + QByteArray(key.data(), key.size()) + QByteArrayLiteral("\": \"\\u0001\\u0002records\\u0002\\u0001\"");
    const qsizetype at = document.indexOf(marker);
    if (at < 0)
        return {{}, QStringLiteral("The records could not be placed in the document.")};
    // For "entries" this is 7 + 4 = 11 bytes past the marker's start, so the key and its colon are
    // kept and only the placeholder string is replaced.
    const qsizetype valueAt = at + key.size() + 4; // after the key's quotes, the colon and the space
    // Two more bytes per chunk cover the comma and line feed between chunks; the 16 added at
    // reserving cover the brackets.
    qsizetype size = document.size();
    for (const auto &chunk : chunks)
        size += chunk->size() + 2;
    QByteArray bytes;
    bytes.reserve(size + 16);
    bytes.append(document.left(valueAt)).append("[\n");
    for (qsizetype c = 0; c < chunks.size(); ++c) {
        if (c > 0)
            bytes.append(",\n");
        // Dereferenced without a check because the JSON encoder above returns a text for every
        // range.
        bytes.append(*chunks[c]);
    }
    // The closing bracket is indented by four, level with its key. What followed the placeholder,
    // such as a comma and the remaining header keys, is taken over unchanged.
    bytes.append("\n    ]").append(document.mid(at + marker.size()));
    return {std::move(bytes), std::nullopt};
}

} // namespace

QString fileExtension(HistoryExportFormat format)
{
    return format == HistoryExportFormat::markdown ? QStringLiteral("md") : QStringLiteral("json");
}

QStringList HistoryExportFilters::sourceLabels() const
{
    // Copied into a list and sorted by raw value, so that equal choices give the same text
    // whatever order the container yields. The order follows the raw values, not the labels shown.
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
    // The path is kept only with a project name, so a payload never has a path alone. Titles and
    // source labels are turned into text here, and the payload no longer depends on the filters
    // afterwards.
    return {exportedAt,
            displayTitle(filters.dateRange),
            filters.projectName,
            filters.projectName ? filters.projectPath : std::nullopt,
            displayTitle(filters.eventFilter),
            filters.sourceLabels(),
            std::move(entries)};
}

QJsonObject HistoryExportPayload::headerJson() const
{
    return payloadHeader(exportedAt, dateRange, projectName, projectPath, eventFilter, sourceFilters);
}

QJsonObject HistoryExportPayload::toJson() const
{
    // Builds the complete tree in memory, whereas exportData() takes only headerJson() and adds
    // the records itself. The key has to be the same in both places.
    QJsonObject o = headerJson();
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

QJsonObject HistoryActionExportPayload::headerJson() const
{
    return payloadHeader(exportedAt, dateRange, projectName, projectPath, eventFilter, sourceFilters);
}

QJsonObject HistoryActionExportPayload::toJson() const
{
    // The counterpart for actions; exportData() uses the same "actions" key when it splices the
    // records in.
    QJsonObject o = headerJson();
    o.insert(QLatin1String("actions"), recordsToJson(actions, JsonDateStyle::Iso8601));
    return o;
}

QString markdownExport(const QList<HistoryTimelineEntry> &entries, const HistoryExportFilters &filters, Date now,
                       const QLocale &locale)
{
    // Uses the same title, header and blocks as the Markdown branch of exportData(), but returns
    // the text without encoding it. A change to the title or a block has to be made in both.
    return markdownDocument(markdownHeader(QStringLiteral("# Quillmarsh History Export"), filters, now, locale, true),
                            entries, [&](const HistoryTimelineEntry &e) { return markdownBlock(e, now, locale); });
}

QString markdownExport(const QList<HistoryActionEvent> &actions, const HistoryExportFilters &filters, Date now,
                       const QLocale &locale)
{
    return markdownDocument(
        markdownHeader(QStringLiteral("# Quillmarsh Action Timeline Export"), filters, now, locale, false), actions,
        [&](const HistoryActionEvent &a) { return markdownBlock(a, locale); });
}

HistoryExportData exportData(const QList<HistoryTimelineEntry> &entries, HistoryExportFormat format,
                             const HistoryExportFilters &filters, Date now, const QLocale &locale)
{
    if (format == HistoryExportFormat::markdown)
        return markdownData(markdownHeader(QStringLiteral("# Quillmarsh History Export"), filters, now, locale, true),
                            entries, [&](const HistoryTimelineEntry &e) { return markdownBlock(e, now, locale); });
    // Any format other than Markdown ends up here. The payload is made with an empty list because
    // only its header is needed; the records go to jsonData() by reference and are not copied. The
    // locale plays no part in JSON.
    return jsonData(HistoryExportPayload::make(filters, {}, now).headerJson(), QLatin1String("entries"), entries);
}

HistoryExportData exportData(const QList<HistoryActionEvent> &actions, HistoryExportFormat format,
                             const HistoryExportFilters &filters, Date now, const QLocale &locale)
{
    // The `false` leaves the list of sources out of the header in Markdown; the JSON header
    // includes it for actions too.
    if (format == HistoryExportFormat::markdown)
        return markdownData(
            markdownHeader(QStringLiteral("# Quillmarsh Action Timeline Export"), filters, now, locale, false), actions,
            [&](const HistoryActionEvent &a) { return markdownBlock(a, locale); });
    return jsonData(HistoryActionExportPayload::make(filters, {}, now).headerJson(), QLatin1String("actions"), actions);
}

QString suggestedFilename(const QString &title, HistoryExportFormat format, Date today, const QLocale &locale)
{
    QString slug;
    // Spaces become hyphens before the filter below, which would otherwise drop them and run the
    // words together. "Web App: v2" turns into "web-app:-v2" and, without the colon, "web-app-v2".
    const QString lowered = title.toLower().replace(u' ', u'-');
    // Goes by whole code points, because a letter outside the basic plane is two units in a
    // QString and neither half would count as a letter.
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
    // A date written with slashes would otherwise be read as folders in the path.
    date.replace(u'/', u'-');
    return base + u'-' + date + u'.' + fileExtension(format);
}

} // namespace qm
