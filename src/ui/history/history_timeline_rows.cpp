/*
 * Computes where each text, capsule, symbol and token of a timeline row goes, and how tall the row
 * is, without painting. spanRow(), actionRow() and dayHeading() fill a HistoryRowDrawing, and each
 * takes its height from a matching height function that can also be called alone. Both sides share
 * helpers for line counts, token flow and font extents, but repeat the gaps between blocks as
 * plain numbers. A gap changed on one side must be changed on the other, or content and row height
 * drift apart. Nothing is kept between calls.
 */
#include "ui/history/history_timeline_rows.h"

#include "base/sidebar_display_texts.h"
#include "history/history_time.h"
#include "ui/kit/flow_layout.h"
#include "ui/history/history_pills.h"
#include "ui/history/history_style.h"
#include "ui/kit/text_fitting.h"

#include <QtGui/QTextLayout>
#include <cmath>

namespace qm::HistoryTimelineRows {

namespace {

// The smallest share of its font size a single-line text may shrink to.
constexpr double singleLineScale = 0.7;

using Text = HistoryRowDrawing::Text;

// A horizontal run of a line: a text or a capsule of a natural width.
struct LineItem {
    enum class Kind { text, capsule } kind = Kind::text;
    QString text;
    // Set for texts and null for capsules, so it may be read only after the kind is checked.
    const HistoryRowStyle::Text *style = nullptr;
    QColor color;
    // The natural width at first; layOutLine() narrows it in its own copy of the items.
    double width = 0;
    double height = 0;
    bool fills = false;          // takes the room that is left, cut at its end
    bool trailing = false;       // pushed to the trailing edge by a flexible space
    double minimumScale = singleLineScale;
};

// The item points to the style and does not copy it, so the style has to outlive the item. The
// width is rounded up so that a fraction of a pixel does not cut the text.
LineItem textItem(const QString &text, const HistoryRowStyle::Text &style, const QColor &color)
{
    LineItem item;
    item.text = text;
    item.style = &style;
    item.color = color;
    item.width = std::ceil(style.metrics.horizontalAdvance(text));
    item.height = style.metrics.height();
    return item;
}

LineItem capsuleItem(const QString &label, const QColor &tint, const HistoryRowStyle &style)
{
    LineItem item;
    item.kind = LineItem::Kind::capsule;
    item.text = label;
    item.color = tint;
    const QSizeF size = HistoryPills::capsuleSize(label, style.pills);
    item.width = size.width();
    item.height = size.height();
    return item;
}

// Lays the items out left to right from `x`, `spacing` apart, centred on a line of
// `lineHeight` at `top`.
void layOutLine(QList<LineItem> items, double x, double top, double width, double spacing, double lineHeight,
                HistoryRowDrawing &drawing)
{
    // The natural width has one gap fewer than there are items: widths of 100, 60 and 40 with a
    // spacing of 8 make 200 + 16 = 216. An empty list gets no gap.
    double natural = 0;
    for (const LineItem &item : items)
        natural += item.width;
    natural += spacing * std::max<qsizetype>(0, items.size() - 1);
    // What is too wide: first the filling item gives way, then the others shrink alike.
    double excess = natural - width;
    // With 216 wanted and 200 to be had, the excess is 16 and a filling item of 40 goes down to
    // 24. It can fall to 0 but not below, and what it cannot give remains as excess.
    for (LineItem &item : items) {
        if (excess > 0 && item.fills) {
            const double give = std::min(excess, item.width);
            item.width -= give;
            excess -= give;
        }
    }
    // Only texts shrink, as capsules keep their width. With texts of 100 and 60 and an excess of
    // 40 the factor is 1 - 40 / 160 = 0.75, giving 75 and 45. Rounding down keeps the sum from
    // passing the room. Without any text the factor stays 1, which also avoids a division by zero.
    if (excess > 0) {
        double shrinkable = 0;
        for (const LineItem &item : items)
            shrinkable += item.kind == LineItem::Kind::text ? item.width : 0;
        const double factor = shrinkable > 0 ? std::max(0.0, 1 - excess / shrinkable) : 1;
        for (LineItem &item : items) {
            if (item.kind == LineItem::Kind::text)
                item.width = std::floor(item.width * factor);
        }
    }
    // Counts one spacing for each trailing item, so one too many; the cursor below adds it back.
    double trailingWidth = 0;
    for (const LineItem &item : items)
        trailingWidth += item.trailing ? item.width + spacing : 0;

    double cursor = x;
    bool trailingStarted = false;
    for (const LineItem &item : items) {
        // The jump happens once, at the first trailing item, so trailing items belong at the end
        // of the list. A single one of 60 in a width of 300 with a spacing of 8 starts at x + 300
        // - 68 + 8 = x + 240 and ends at the edge. The maximum keeps it from moving back over
        // earlier items on a full line.
        if (item.trailing && !trailingStarted) {
            cursor = std::max(cursor, x + width - trailingWidth + spacing);
            trailingStarted = true;
        }
        const QRectF rect(cursor, top + (lineHeight - item.height) / 2, item.width, item.height);
        if (item.kind == LineItem::Kind::capsule) {
            drawing.capsules.append({rect, item.text, item.color});
        } else if (item.fills) {
            drawing.texts.append({rect, elidedLine(item.text, item.style->font, rect.width()), item.style->font,
                                  item.color});
        } else {
            // The half pixel of slack keeps a text at just its own width from being shrunk over a
            // rounding difference.
            const SingleLineText fitted =
                fitSingleLine(item.text, item.style->font, rect.width() + 0.5, item.minimumScale);
            drawing.texts.append({rect, fitted.text, fitted.font, item.color});
        }
        // An item squeezed to a width of 0 still takes its spacing.
        cursor += item.width + spacing;
    }
}

QString spanProjectLabel(const HistoryTimelineEntry &entry)
{
    return historyProjectName(entry.projectPath);
}

// Drawing and measuring both ask this, so a missing and an empty path alike leave no second line.
bool hasPath(const HistoryTimelineEntry &entry)
{
    return entry.projectPath && !entry.projectPath->isEmpty();
}

// The project label over the path (when there is one), beside the source capsule.
double projectLineHeight(const HistoryTimelineEntry &entry, const HistoryRowStyle &style)
{
    double block = style.projectLabel.metrics.height();
    // The 2 is the gap spanRow() puts between label and path.
    if (hasPath(entry))
        block += 2 + style.path.metrics.height();
    return std::max(block, style.pills.height);
}

// Used for the frames and for the height, so both wrap the tokens at the same places. The frames
// come in token order and start from the flow's own origin.
FlowRows tokenFlow(const QList<HistorySummaryToken> &tokens, double width, const HistoryRowStyle &style)
{
    QList<QSizeF> sizes;
    sizes.reserve(tokens.size());
    for (const HistorySummaryToken &token : tokens)
        sizes.append(HistoryPills::tokenSize(token, style.pills));
    return flowRows(sizes, width, 5);
}

// Stops at 0 for a width smaller than the padding on both sides.
double innerWidth(double width)
{
    return std::max(0.0, width - 2 * horizontalPadding);
}

constexpr double actionTimeWidth = 56;
constexpr double actionSymbolWidth = 13;
constexpr double actionSpacing = 10;
// Where an action's text starts from the row's padding: 56 + 10 + 13 + 10 = 89.
constexpr double actionDetailLeft = actionTimeWidth + actionSpacing + actionSymbolWidth + actionSpacing;

// The tallest reach above and below the shared baseline among the fonts on an action's first line.
struct ActionMainLine {
    double ascent;
    double descent;
};

// The time's font counts even on rows that hide their time, so showing it does not change the
// height, and actionRowHeight() need not know about it. The font of the inferred mark counts only
// when the mark is drawn.
ActionMainLine actionMainLine(const HistoryActionEvent &event, const HistoryRowStyle &style)
{
    const bool inferred = !event.hasExactTimestamp;
    return {std::max({style.timeRange.metrics.ascent(), style.primaryText.metrics.ascent(),
                      inferred ? style.inferred.metrics.ascent() : 0.0}),
            std::max({style.timeRange.metrics.descent(), style.primaryText.metrics.descent(),
                      inferred ? style.inferred.metrics.descent() : 0.0})};
}

// One line when the detail fits on it, else two (the most it may take).
int detailLineCount(const QString &detail, double width, const HistoryRowStyle &style)
{
    // A line break asks for the second line even when both pieces are short.
    const bool breaks = detail.contains(u'\n');
    return !breaks && style.focusDescription.metrics.horizontalAdvance(detail) <= width ? 1 : 2;
}

} // namespace

QString groupCountText(qsizetype count, bool actions)
{
    return countedNoun(count, actions ? QStringLiteral("action") : QStringLiteral("span"));
}

// Breaks the text into at most the given number of lines, joined by newlines, and ends the last
// one with an ellipsis if the rest does not fit it.
QString wrappedLines(const QString &text, const QFont &font, double width, int lines)
{
    QString flat = text;
    // QTextLayout breaks at the line separator character and not at a newline. One character
    // replaces one, so positions in the layout match this string.
    flat.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList result;
    layout.beginLayout();
    for (int i = 0; i < lines; ++i) {
        // No valid line comes back once the text is used up, so a short text gives fewer lines.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        QString piece = flat.mid(line.textStart(), line.textLength());
        // The last allowed line takes all the remaining text, with breaks turned to spaces, before
        // it is elided. With two lines, a text of a, b and c on lines of their own becomes a, then
        // b c.
        if (i == lines - 1 && line.textStart() + line.textLength() < flat.size())
            piece = QFontMetricsF(font).elidedText(flat.mid(line.textStart()).replace(QChar::LineSeparator, u' '),
                                                   Qt::ElideRight, width);
        result.append(piece.remove(QChar::LineSeparator).trimmed());
    }
    layout.endLayout();
    return result.join(u'\n');
}

// Stacks the project block, the time line and the tokens from the top. A project-scoped row drops
// the block, and its source capsule moves to the end of the time line.
HistoryRowDrawing spanRow(const HistoryTimelineEntry &entry, bool isProjectScoped, double width, Date now,
                          const HistoryRowStyle &style)
{
    const ThemeDefinition &theme = style.theme;
    HistoryRowDrawing drawing;
    const double x = horizontalPadding;
    const double inner = innerWidth(width);
    double y = spanVerticalPadding;
    const QString source = sourceLine(entry);
    const QColor sourceColor = HistoryStyle::tint(sourceTint(entry), theme);

    if (!isProjectScoped) {
        const QSizeF capsule = HistoryPills::capsuleSize(source, style.pills);
        // Keeps 10 + 12 + 10 = 32 free between the texts and the capsule: an inner width of 400
        // and a capsule of 60 leave 308.
        const double blockWidth = std::max(0.0, inner - capsule.width() - 10 - 12 - 10);
        const double labelHeight = style.projectLabel.metrics.height();
        drawing.texts.append({QRectF(x, y, blockWidth, labelHeight),
                              elidedLine(spanProjectLabel(entry), style.projectLabel.font, blockWidth),
                              style.projectLabel.font, theme.text1});
        // The path is elided in its middle, so its start and its last folder stay readable for
        // longer.
        if (hasPath(entry))
            drawing.texts.append({QRectF(x, y + labelHeight + 2, blockWidth, style.path.metrics.height()),
                                  elidedLine(*entry.projectPath, style.path.font, blockWidth, Qt::ElideMiddle),
                                  style.path.font, theme.text3});
        drawing.capsules.append({QRectF(QPointF(x + inner - capsule.width(), y), capsule), source, sourceColor});
        y += projectLineHeight(entry, style) + 7;
    }

    QList<LineItem> timeLine;
    timeLine.append(textItem(HistoryTime::timeRangeLine(entry), style.timeRange, theme.text2));
    timeLine.append(textItem(historyDurationText(focusedSeconds(entry, now)), style.timeRange, theme.text3));
    // An active span shows the capsule in place of the relative time, which may also be absent.
    if (entry.isActive())
        timeLine.append(capsuleItem(QStringLiteral("Active"), theme.green, style));
    else if (const auto relative = HistoryTime::relative(entry.startedAt, now))
        timeLine.append(textItem(*relative, style.relativeTime, theme.text3));
    if (const auto description = focusDescriptionLine(entry)) {
        LineItem item = textItem(*description, style.focusDescription, theme.text3);
        // Makes the description the first to give way when the line is too narrow.
        item.fills = true;
        timeLine.append(item);
    }
    if (isProjectScoped) {
        LineItem item = capsuleItem(source, sourceColor, style);
        item.trailing = true;
        timeLine.append(item);
    }
    layOutLine(timeLine, x, y, inner, 8, style.timeLineHeight, drawing);
    y += style.timeLineHeight + 7;

    const QList<HistorySummaryToken> tokens = summaryTokens(entry);
    const FlowRows flow = tokenFlow(tokens, inner, style);
    // Moves each frame from the flow's origin to its place under the time line.
    for (qsizetype i = 0; i < tokens.size(); ++i)
        drawing.tokens.append({flow.frames[i].translated(x, y), tokens[i]});
    drawing.height = spanRowHeight(entry, isProjectScoped, width, style);
    return drawing;
}

// Follows the same steps as spanRow(). It needs no present time, because the time line has a fixed
// height whether it shows the capsule, the relative time or neither.
double spanRowHeight(const HistoryTimelineEntry &entry, bool isProjectScoped, double width,
                     const HistoryRowStyle &style)
{
    double y = spanVerticalPadding;
    if (!isProjectScoped)
        y += projectLineHeight(entry, style) + 7;
    y += style.timeLineHeight + 7;
    y += tokenFlow(summaryTokens(entry), innerWidth(width), style).size.height() + spanVerticalPadding;
    return std::ceil(y);
}

// Lays out the time, symbol, text and inferred mark in fixed columns on one line, with the detail
// below the text.
HistoryRowDrawing actionRow(const HistoryActionEvent &event, bool isProjectScoped, bool showsTimestamp, double width,
                            const HistoryRowStyle &style)
{
    const ThemeDefinition &theme = style.theme;
    HistoryRowDrawing drawing;
    const double x = horizontalPadding;
    const double inner = innerWidth(width);

    // The main line shares one baseline.
    const ActionMainLine line = actionMainLine(event, style);
    const double baseline = actionVerticalPadding + line.ascent;
    // Lowers a font with a smaller ascent so that its baseline still meets the shared one: with a
    // line ascent of 12, a font with an ascent of 9 starts 3 lower. This relies on the texts being
    // aligned to the top.
    const auto onBaseline = [baseline](const HistoryRowStyle::Text &text, double left, double w) {
        return QRectF(left, baseline - text.metrics.ascent(), w, text.metrics.height());
    };
    const int topLeft = Qt::AlignLeft | Qt::AlignTop;
    // A hidden time leaves its column empty, so symbols and texts stay in line from row to row.
    if (showsTimestamp) {
        const SingleLineText time =
            fitSingleLine(HistoryTime::row(event.timestamp), style.timeRange.font, actionTimeWidth, singleLineScale);
        drawing.texts.append(
            {onBaseline(style.timeRange, x, actionTimeWidth), time.text, time.font, theme.text3, topLeft});
    }
    // Centres the symbol on the middle of the capitals, half a pixel higher. A cap height of 8
    // gives a side of 10.4, rounded to 10, and a top 4 + 5 + 0.5 = 9.5 above the baseline.
    const double capHeight = style.kindSymbol.metrics.capHeight();
    const double symbolSide = std::round(capHeight * 1.3);
    drawing.symbols.append({QRectF(x + actionTimeWidth + actionSpacing, baseline - capHeight / 2 - symbolSide / 2 - 0.5,
                                   actionSymbolWidth, symbolSide),
                            symbolName(event.kind), HistoryStyle::tint(kindTint(event.kind), theme)});
    const double textLeft = x + actionDetailLeft;
    double textWidth = std::max(0.0, x + inner - textLeft);
    if (!event.hasExactTimestamp) {
        const QString word = QStringLiteral("Inferred");
        const double wordWidth = std::ceil(style.inferred.metrics.horizontalAdvance(word));
        drawing.texts.append({onBaseline(style.inferred, x + inner - wordWidth, wordWidth), word, style.inferred.font,
                              theme.text3, topLeft});
        // Besides the word itself, 10 + 8 + 10 = 28 stays free: an inner width of 400 leaves 311
        // after the columns, and a word of 45 brings the text down to 238.
        textWidth = std::max(0.0, textWidth - wordWidth - actionSpacing - 8 - actionSpacing);
    }
    drawing.texts.append({onBaseline(style.primaryText, textLeft, textWidth),
                          elidedLine(event.primaryText, style.primaryText.font, textWidth), style.primaryText.font,
                          theme.text1, topLeft});

    if (const auto detail = timelineDetailLine(event, isProjectScoped); detail && !detail->isEmpty()) {
        // The detail runs the full width under the inferred mark, so it does not use the narrowed
        // textWidth.
        const double detailWidth = std::max(0.0, x + inner - textLeft);
        const int lines = detailLineCount(*detail, detailWidth, style);
        const double height = style.focusDescription.metrics.lineSpacing() * lines;
        drawing.texts.append({QRectF(textLeft, baseline + line.descent + 4, detailWidth, height),
                              wrappedLines(*detail, style.focusDescription.font, detailWidth, lines),
                              style.focusDescription.font, theme.text3, topLeft});
    }
    drawing.height = actionRowHeight(event, isProjectScoped, width, style);
    return drawing;
}

double actionRowHeight(const HistoryActionEvent &event, bool isProjectScoped, double width,
                       const HistoryRowStyle &style)
{
    const ActionMainLine line = actionMainLine(event, style);
    double y = actionVerticalPadding + line.ascent + line.descent;
    if (const auto detail = timelineDetailLine(event, isProjectScoped); detail && !detail->isEmpty()) {
        // The same width as in actionRow(), where the padding cancels out. It has to stay equal,
        // or the line counts could differ.
        const double detailWidth = std::max(0.0, innerWidth(width) - actionDetailLeft);
        y += 4 + style.focusDescription.metrics.lineSpacing() * detailLineCount(*detail, detailWidth, style);
    }
    return std::ceil(y + actionVerticalPadding);
}

// The count keeps its full width at the trailing edge and the title gets the rest: a width of 300
// and a count of 40 leave 300 - 8 - 40 - 8 = 244.
HistoryRowDrawing dayHeading(const QString &title, const QString &count, double width, const HistoryRowStyle &style)
{
    constexpr double padding = 4;
    HistoryRowDrawing drawing;
    const double countWidth = std::ceil(style.headingCount.metrics.horizontalAdvance(count));
    const double ascent = std::max(style.heading.metrics.ascent(), style.headingCount.metrics.ascent());
    const double titleWidth = std::max(0.0, width - 2 * padding - countWidth - 8);
    const QString shown = style.uppercaseHeaders ? title.toUpper() : title;
    const SingleLineText fitted = fitSingleLine(shown, style.heading.font, titleWidth, singleLineScale);
    // The title's font may have shrunk, so its own ascent is measured again to keep it on the
    // count's baseline.
    const QFontMetricsF fittedMetrics(fitted.font);
    const int topLeft = Qt::AlignLeft | Qt::AlignTop;
    drawing.texts.append({QRectF(padding, ascent - fittedMetrics.ascent(), titleWidth, fittedMetrics.height()),
                          fitted.text, fitted.font, style.theme.text3, topLeft});
    drawing.texts.append({QRectF(width - padding - countWidth, ascent - style.headingCount.metrics.ascent(),
                                 countWidth, style.headingCount.metrics.height()),
                          count, style.headingCount.font, style.theme.text3, topLeft});
    drawing.height = dayHeadingHeight(style);
    return drawing;
}

// Depends on the fonts alone, so every heading in one style has the same height, whatever its
// title or width.
double dayHeadingHeight(const HistoryRowStyle &style)
{
    return std::ceil(std::max(style.heading.metrics.ascent(), style.headingCount.metrics.ascent()) +
                     std::max(style.heading.metrics.descent(), style.headingCount.metrics.descent()));
}

} // namespace qm::HistoryTimelineRows
