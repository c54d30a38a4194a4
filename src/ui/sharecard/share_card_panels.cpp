/*
 * Draws the middle of a share card: four totals in a row or two by two, a strip of commit bars,
 * and the list of projects. Measuring and drawing build their text lines with the same helpers
 * from the model and the palette, so a caller can ask for a panel's height, lay out a rectangle
 * and then have the panel drawn into it. No state is kept between calls. Several gaps are written
 * out both in a height function and in its drawing function, and the two must change together.
 */
#include "ui/sharecard/share_card_panels.h"

#include "base/icu_date_text.h"
#include "base/sidebar_display_texts.h"
#include "history/share_card_model.h"
#include "ui/kit/row_painting.h"
#include "ui/sharecard/share_card_palette.h"
#include "ui/sharecard/share_card_text_line.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <algorithm>

namespace qm::ShareCardPanels {

namespace {

using RowPainting::withOpacity;

const QChar minusSign(0x2212);

void fillRounded(QPainter &painter, const QRectF &rect, double radius, const QBrush &brush)
{
    // Without a pen the shape ends at `rect` instead of half a pen width outside it; save and
    // restore give the caller its own pen and brush back.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

// A 1-point border along the inside of a rounded rectangle.
void strokeRoundedInside(QPainter &painter, const QRectF &rect, double radius, const QColor &color)
{
    painter.save();
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the pen's width and the radius
    // shrinks with it: 28 becomes 27.5.
    const double r = std::max(0.0, radius - 0.5);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    painter.restore();
}

QString number(qint64 value)
{
    return QString::number(value);
}

// A figure with its upper-case label under it, both centred in `rect`.
struct Stat {
    ShareCardTextLine value;
    // Counts in the height of the block. As the block is centred, 16 here moves the figure and its
    // label down by 8.
    double valueTopPadding = 0;
    ShareCardTextLine label;
};

double statHeight(const Stat &stat, double spacing)
{
    return stat.valueTopPadding + stat.value.height() + spacing + stat.label.height();
}

// Fits both lines to the width first and centres by the fitted heights, so a figure that had to
// shrink stays in the middle of `rect` with its label still `spacing` below it.
void drawStat(QPainter &painter, const QRectF &rect, const Stat &stat, double spacing, double minimumScale)
{
    const ShareCardTextLine value = stat.value.fitted(rect.width(), minimumScale);
    const ShareCardTextLine label = stat.label.fitted(rect.width(), 0.5);
    const double height = stat.valueTopPadding + value.height() + spacing + label.height();
    double y = rect.center().y() - height / 2 + stat.valueTopPadding;
    value.draw(painter, QRectF(rect.left(), y, rect.width(), value.height()), Qt::AlignHCenter);
    y += value.height() + spacing;
    label.draw(painter, QRectF(rect.left(), y, rect.width(), label.height()), Qt::AlignHCenter);
}

// Both signs are added here, so the model's counts are taken as magnitudes, and a zero still shows
// its sign.
ShareCardTextLine linesFigure(const ShareCardModel &model, const ShareCardPalette &palette, double addedSize,
                              double separatorSize, double removedSize, QFont::Weight removedWeight)
{
    return ShareCardTextLine({
        {u'+' + number(model.linesAdded), shareCardFont(addedSize, QFont::ExtraBold), palette.accent},
        {QStringLiteral(" / "), shareCardFont(separatorSize), palette.text3},
        {minusSign + number(model.linesRemoved), shareCardFont(removedSize, removedWeight), palette.red},
    });
}

// drawHeroRow() draws these from left to right and its cell width counts on four of them. A
// label's place depends on the figure's height plus its padding, so the smaller font gets more
// padding: 16 with size 58, 12 with size 62.
QList<Stat> heroStats(const ShareCardModel &model, const ShareCardPalette &palette)
{
    const auto label = [&](const char *text) {
        return ShareCardTextLine(QString::fromLatin1(text), shareCardFont(22, QFont::DemiBold, false, 2.5),
                                 palette.text3);
    };
    const QFont figure = shareCardFont(82, QFont::ExtraBold);
    return {
        {ShareCardTextLine(number(model.commits), figure, palette.text1), 0, label("COMMITS")},
        {ShareCardTextLine(number(model.projectCount), figure, palette.text1), 0, label("PROJECTS")},
        {heroLinesValue(model, palette), 16, label("LINES")},
        {ShareCardTextLine(ShareCardModel::focusDurationLabel(model.focusSeconds), shareCardFont(62, QFont::ExtraBold),
                           palette.text1),
         12, label("FOCUSED")},
    };
}

constexpr double heroPadding = 38;
constexpr double heroStatSpacing = 14;

double heroContentHeight(const QList<Stat> &stats)
{
    double tallest = 0;
    for (const Stat &stat : stats)
        tallest = std::max(tallest, statHeight(stat, heroStatSpacing));
    return tallest;
}

} // namespace

// The border comes after the fill, which would cover it. For the same reason a panel draws its
// surface before its content.
void drawPanelSurface(QPainter &painter, const QRectF &rect, const ShareCardPalette &palette)
{
    fillRounded(painter, rect, 28, palette.panel);
    strokeRoundedInside(painter, rect, 28, palette.panelBorder);
}

void drawHairline(QPainter &painter, const QRectF &rect, const ShareCardPalette &palette)
{
    painter.fillRect(rect, palette.hairline);
}

// Measures the lines before fitting and takes no width: figures too wide for their cells shrink,
// and the row keeps this height.
double heroRowHeight(const ShareCardModel &model, const ShareCardPalette &palette)
{
    return heroContentHeight(heroStats(model, palette)) + 2 * heroPadding;
}

void drawHeroRow(QPainter &painter, const QRectF &rect, const ShareCardModel &model, const ShareCardPalette &palette)
{
    drawPanelSurface(painter, rect, palette);
    const QList<Stat> stats = heroStats(model, palette);
    const QRectF content = rect.adjusted(0, heroPadding, 0, -heroPadding);
    // Three 1-point rules stand between the four cells: a width of 963 gives cells of 240, as 4 ×
    // 240 + 3 = 963.
    const double cell = (content.width() - 3) / 4;
    double x = content.left();
    for (qsizetype i = 0; i < stats.size(); ++i) {
        if (i > 0) {
            drawHairline(painter, QRectF(x, content.top() + 6, 1, content.height() - 12), palette);
            x += 1;
        }
        drawStat(painter, QRectF(x + 10, content.top(), cell - 20, content.height()), stats[i], heroStatSpacing, 0.5);
        x += cell;
    }
}

void drawSummaryHero(QPainter &painter, const QRectF &rect, const ShareCardModel &model,
                     const ShareCardPalette &palette)
{
    drawPanelSurface(painter, rect, palette);
    const auto label = [&](const char *text) {
        return ShareCardTextLine(QString::fromLatin1(text), shareCardFont(25, QFont::DemiBold, false, 3),
                                 palette.text3);
    };
    const QFont figure = shareCardFont(118, QFont::ExtraBold);
    const Stat stats[] = {
        {ShareCardTextLine(number(model.commits), figure, palette.text1), 0, label("COMMITS")},
        {ShareCardTextLine(number(model.projectCount), figure, palette.text1), 0, label("PROJECTS")},
        {linesFigure(model, palette, 80, 54, 80, QFont::ExtraBold), 0, label("LINES")},
        {ShareCardTextLine(ShareCardModel::focusDurationLabel(model.focusSeconds), shareCardFont(94, QFont::ExtraBold),
                           palette.text1),
         0, label("FOCUSED")},
    };
    // One point of each dimension goes to the rule between the halves. At a height of 540 a row is
    // 269.5 high, the level rule lies at 269.5 and the second row starts at 270.5.
    const double rowHeight = (rect.height() - 1) / 2;
    const double half = (rect.width() - 1) / 2;
    for (int row = 0; row < 2; ++row) {
        const double top = rect.top() + row * (rowHeight + 1);
        // The stats are read row by row: 0 and 1 on top, 2 and 3 below. The text keeps 24 clear on
        // both sides of its half.
        drawStat(painter, QRectF(rect.left() + 24, top, half - 48, rowHeight), stats[row * 2], 18, 0.42);
        drawHairline(painter, QRectF(rect.left() + half, top + 28, 1, rowHeight - 56), palette);
        drawStat(painter, QRectF(rect.left() + half + 1 + 24, top, half - 48, rowHeight), stats[row * 2 + 1], 18,
                 0.42);
    }
    drawHairline(painter, QRectF(rect.left() + 34, rect.top() + rowHeight, rect.width() - 68, 1), palette);
}

namespace {

struct HeatMetrics {
    double titleSize, spacing, barSpacing, barRadius, barHeight, axisSize;
    double top, leading, bottom, trailing;
};

// The values reach the fields by position, so their order must follow HeatMetrics: sizes and
// spacings first, then the insets top, leading, bottom, trailing.
HeatMetrics heatMetrics(bool expanded)
{
    if (expanded)
        return {31, 30, 9, 11, 84, 23, 42, 42, 38, 42};
    return {23, 20, 7, 8, 42, 19, 30, 36, 26, 36};
}

ShareCardTextLine heatTitleText(const HeatMetrics &m, const ShareCardModel &model, const ShareCardPalette &palette)
{
    return ShareCardTextLine({
        {model.heatTitle, shareCardFont(m.titleSize, QFont::DemiBold), palette.text2},
        {QStringLiteral(" \u00B7 ") + number(model.commits) + QStringLiteral(" total"),
         shareCardFont(m.titleSize, QFont::Medium), palette.text3},
    });
}

// 24 buckets are taken as hours; any other number gets the day labels. Both lists have at least
// two entries, which drawHeatPanel() needs when it divides by the number of gaps.
QStringList axisLabels(const ShareCardModel &model)
{
    if (model.heatBuckets.size() == 24)
        return {QStringLiteral("12 AM"), QStringLiteral("6 AM"), QStringLiteral("12 PM"), QStringLiteral("6 PM"),
                QStringLiteral("11 PM")};
    return {QStringLiteral("6d ago"), QStringLiteral("today")};
}

// A "0" in the axis font stands for the whole label row. The sum follows the drawing: title,
// space, bars, space, labels.
double heatContentHeight(const HeatMetrics &m, const ShareCardModel &model, const ShareCardPalette &palette)
{
    const double axis = ShareCardTextLine(QStringLiteral("0"), shareCardFont(m.axisSize, QFont::Normal, true),
                                          palette.text3)
                            .height();
    return heatTitleText(m, model, palette).height() + m.spacing + m.barHeight + m.spacing + axis;
}

} // namespace

ShareCardTextLine headerDateLine(const ShareCardModel &model, const ShareCardPalette &palette)
{
    return ShareCardTextLine({
        {model.dateLabel, shareCardFont(27, QFont::Bold), palette.accent},
        {QStringLiteral(" \u2014 ") + model.rangeTitle, shareCardFont(27, QFont::DemiBold), palette.text2},
    });
}

ShareCardTextLine heatTitleLine(bool expanded, const ShareCardModel &model, const ShareCardPalette &palette)
{
    return heatTitleText(heatMetrics(expanded), model, palette);
}

ShareCardTextLine heroLinesValue(const ShareCardModel &model, const ShareCardPalette &palette)
{
    return linesFigure(model, palette, 58, 42, 42, QFont::Bold);
}

double heatBarOpacity(qint64 count, qint64 max)
{
    if (count < 1 || max < 1)
        return 0;
    // Maps the share of the busiest bucket to the range above 0.28 and up to 1, so one commit
    // among many still shows: 3 of 12 gives 0.25 × 0.72 + 0.28 = 0.46.
    return double(count) / double(max) * 0.72 + 0.28;
}

double heatPanelHeight(bool expanded, const ShareCardModel &model, const ShareCardPalette &palette)
{
    // The expanded height is fixed, and drawHeatPanel() centres the content in the 210 that the
    // insets of 42 and 38 leave. The compact panel is as high as its content needs.
    if (expanded)
        return 290;
    const HeatMetrics m = heatMetrics(false);
    return m.top + heatContentHeight(m, model, palette) + m.bottom;
}

void drawHeatPanel(QPainter &painter, const QRectF &rect, bool expanded, const ShareCardModel &model,
                   const ShareCardPalette &palette)
{
    drawPanelSurface(painter, rect, palette);
    const HeatMetrics m = heatMetrics(expanded);
    const double left = rect.left() + m.leading;
    const double width = rect.width() - m.leading - m.trailing;
    const double content = heatContentHeight(m, model, palette);
    // The inset content sits in the middle of the panel's height.
    const double innerTop = rect.top() + m.top;
    const double innerHeight = rect.height() - m.top - m.bottom;
    // Content taller than the inset area starts at its top and runs over at the bottom only.
    double y = innerTop + std::max(0.0, (innerHeight - content) / 2);

    const ShareCardTextLine title = heatTitleText(m, model, palette).fitted(width);
    title.draw(painter, left, y + title.ascent());
    y += title.height() + m.spacing;

    const qsizetype count = model.heatBuckets.size();
    // On an empty list max_element returns the end, which must not be read. With no buckets the
    // title and the labels are still drawn.
    const qint64 max = count ? *std::max_element(model.heatBuckets.cbegin(), model.heatBuckets.cend()) : 0;
    // The gaps come off first: 24 bars in a width of 927 with gaps of 9 share 927 − 207 = 720, so
    // each is 30 wide.
    const double barWidth = count ? (width - m.barSpacing * double(count - 1)) / double(count) : 0;
    for (qsizetype i = 0; i < count; ++i) {
        // The bars share one height and the count shows in the opacity alone. A 0 marks an empty
        // bucket, which gets a faint white instead of an invisible accent.
        const double opacity = heatBarOpacity(model.heatBuckets[i], max);
        const QColor fill =
            opacity > 0 ? withOpacity(palette.accent, opacity) : withOpacity(QColor(Qt::white), 0.05);
        const QRectF bar(left + double(i) * (barWidth + m.barSpacing), y, barWidth, m.barHeight);
        const double radius = std::min(m.barRadius, barWidth / 2);
        fillRounded(painter, bar, radius, fill);
    }
    y += m.barHeight + m.spacing;

    const QStringList labels = axisLabels(model);
    QList<ShareCardTextLine> lines;
    double labelsWidth = 0;
    for (const QString &text : labels) {
        lines.append(ShareCardTextLine(text, shareCardFont(m.axisSize, QFont::Normal, true), palette.text3));
        labelsWidth += lines.constLast().width();
    }
    // The width left by the labels is shared evenly, so the first starts at the left edge and the
    // last ends at the right one: five labels taking 300 of 900 stand 150 apart. Labels wider than
    // the panel get no gap rather than a negative one.
    const double gap = std::max(0.0, (width - labelsWidth) / double(labels.size() - 1));
    double x = left;
    for (const ShareCardTextLine &line : std::as_const(lines)) {
        line.draw(painter, x, y + line.ascent());
        x += line.width() + gap;
    }
}

namespace {

// These add to the rows' own inset: with a `rowInset` of 19 the first row's content starts 27
// below the panel's top edge.
constexpr double projectsTop = 8;
constexpr double projectsSide = 36;
constexpr double projectsBottom = 14;
constexpr double focusBarHeight = 9;
constexpr double rowPartSpacing = 22;

ShareCardTextLine nameLine(const ShareCardProjectRow &row, const ShareCardPalette &palette)
{
    return ShareCardTextLine(row.name, shareCardFont(30, QFont::DemiBold), palette.text1);
}

std::optional<ShareCardTextLine> lastFocusLine(const ShareCardProjectRow &row, const ShareCardPalette &palette)
{
    if (!row.lastFocusedAt)
        return std::nullopt;
    return ShareCardTextLine(QStringLiteral("last ") + IcuDateText::shortTime(*row.lastFocusedAt),
                             shareCardFont(20, QFont::Normal, true), palette.text3);
}

} // namespace

ShareCardTextLine commitsLine(const ShareCardProjectRow &row, const ShareCardPalette &palette)
{
    return ShareCardTextLine(countedNoun(row.commits, QStringLiteral("commit")), shareCardFont(28, QFont::Bold),
                             row.commits >= 1 ? palette.accent : palette.text3);
}

std::optional<ShareCardTextLine> changesLine(const ShareCardProjectRow &row, const ShareCardPalette &palette)
{
    const QFont font = shareCardFont(21, QFont::Normal, true);
    // Changed lines win over dirty files: a row with both shows the lines alone.
    if (row.linesAdded + row.linesRemoved >= 1)
        return ShareCardTextLine({
            {u'+' + number(row.linesAdded), font, palette.accent},
            {QStringLiteral(" / "), font, palette.text3},
            {minusSign + number(row.linesRemoved), font, palette.red},
        });
    if (row.dirtyFileCount >= 1)
        return ShareCardTextLine(number(row.dirtyFileCount) + QStringLiteral(" dirty"), font,
                                 withOpacity(palette.accent, 0.85));
    return std::nullopt;
}

ShareCardTextLine badgeLine(const ShareCardProjectRow &row, const ShareCardPalette &palette)
{
    return ShareCardTextLine(ShareCardModel::focusDurationLabel(row.focusSeconds),
                             shareCardFont(24, QFont::Bold, true), palette.accent);
}

namespace {

double stackHeight(const ShareCardTextLine &first, const std::optional<ShareCardTextLine> &second, double spacing)
{
    return first.height() + (second ? spacing + second->height() : 0);
}

// The tallest of the row's three columns decides. The 6, 5 and 24 are the line gaps and the
// badge's padding that drawProjectRow() uses, and must match them.
double topLineHeight(const ShareCardProjectRow &row, const ShareCardPalette &palette)
{
    const double names = stackHeight(nameLine(row, palette), lastFocusLine(row, palette), 6);
    const double figures = stackHeight(commitsLine(row, palette), changesLine(row, palette), 5);
    const double badge = badgeLine(row, palette).height() + 24;
    return std::max({names, figures, badge});
}

// The 13 is the gap between the texts and the focus bar, used again in drawProjectRow().
double projectRowHeight(const ShareCardProjectRow &row, const ShareCardPalette &palette)
{
    return topLineHeight(row, palette) + 13 + focusBarHeight;
}

// 20 above the closing line and 6 below it; drawProjectsPanel() starts the line at that same 20.
double closingHeight(const std::pair<ShareCardTextLine, ShareCardTextLine> &line)
{
    return 20 + std::max(line.first.height(), line.second.height()) + 6;
}

// Places three columns from right to left, each centred on the same `middle`, then the focus bar
// under them. `maxFocus` is the longest focus time among the listed rows and sets the bar's scale.
void drawProjectRow(QPainter &painter, const QRectF &rect, const ShareCardProjectRow &row, double maxFocus,
                    const ShareCardPalette &palette)
{
    const double top = topLineHeight(row, palette);
    const double middle = rect.top() + top / 2;

    // The badge at the trailing edge, the figures before it, the name in what is left.
    const ShareCardTextLine badgeText = badgeLine(row, palette);
    const QSizeF badgeSize(badgeText.width() + 44, badgeText.height() + 24);
    const QRectF badge(rect.right() - badgeSize.width(), middle - badgeSize.height() / 2, badgeSize.width(),
                       badgeSize.height());
    fillRounded(painter, badge, 14, palette.accentSoft);
    strokeRoundedInside(painter, badge, 14, withOpacity(palette.accent, 0.25));
    badgeText.draw(painter, badge, Qt::AlignHCenter);

    const ShareCardTextLine commits = commitsLine(row, palette);
    const std::optional<ShareCardTextLine> changes = changesLine(row, palette);
    const double figuresWidth = std::max(commits.width(), changes ? changes->width() : 0.0);
    const double figuresRight = badge.left() - rowPartSpacing;
    double y = middle - stackHeight(commits, changes, 5) / 2;
    commits.draw(painter, figuresRight - commits.width(), y + commits.ascent());
    if (changes) {
        y += commits.height() + 5;
        changes->draw(painter, figuresRight - changes->width(), y + changes->ascent());
    }

    // With the figures ending at 700, 150 wide, and the row starting at 36, the name gets 700 −
    // 150 − 44 − 12 − 36 = 458. Wide figures could push this below zero, hence the floor.
    const double nameRoom = std::max(0.0, figuresRight - figuresWidth - 2 * rowPartSpacing - 12 - rect.left());
    // The minimum scale of 1 keeps the font size, so a long name is shortened in its middle
    // instead.
    const ShareCardTextLine name = nameLine(row, palette).fitted(nameRoom, 1, Qt::ElideMiddle);
    const std::optional<ShareCardTextLine> last = lastFocusLine(row, palette);
    y = middle - stackHeight(name, last, 6) / 2;
    name.draw(painter, rect.left(), y + name.ascent());
    if (last) {
        y += name.height() + 6;
        last->fitted(nameRoom).draw(painter, rect.left(), y + last->ascent());
    }

    const QRectF track(rect.left(), rect.top() + top + 13, rect.width(), focusBarHeight);
    fillRounded(painter, track, 5, withOpacity(QColor(Qt::white), 0.06));
    const double filled = focusBarWidth(track.width(), row.focusSeconds, maxFocus);
    if (filled > 0) {
        // The gradient spans the whole track, not the filled part, so a short bar shows just the
        // paler start and a full one ends in the full accent.
        QLinearGradient gradient(track.topLeft(), track.topRight());
        gradient.setColorAt(0, withOpacity(palette.accent, 0.65));
        gradient.setColorAt(1, palette.accent);
        fillRounded(painter, QRectF(track.left(), track.top(), filled, track.height()), std::min(5.0, filled / 2),
                    gradient);
    }
}

} // namespace

// This line and hasRuleUnder() go by the same test of `moreCount`, so the last row has a rule
// exactly when this line follows it.
std::optional<std::pair<ShareCardTextLine, ShareCardTextLine>> closingLine(const ShareCardModel &model,
                                                                           const ShareCardPalette &palette)
{
    if (model.moreCount < 1)
        return std::nullopt;
    return std::pair{
        ShareCardTextLine(QStringLiteral("+ ") + countedNoun(model.moreCount, QStringLiteral("more project")),
                          shareCardFont(25, QFont::DemiBold), palette.text3),
        ShareCardTextLine(ShareCardModel::focusDurationLabel(model.moreFocusSeconds) + QStringLiteral(" focused"),
                          shareCardFont(22, QFont::Normal, true), palette.text3),
    };
}

bool hasRuleUnder(const ShareCardModel &model, qsizetype index)
{
    return index + 1 < model.rows.size() || model.moreCount >= 1;
}

double focusBarWidth(double trackWidth, double focusSeconds, double maxFocus)
{
    // Written as a negation so that NaN is caught too. With no focus time in the listed rows the
    // track stays empty.
    if (!(maxFocus > 0))
        return 0;
    // 1800 of 3600 seconds in a track of 900 gives 450. A time at or above the longest fills the
    // track, and a negative one gives 0.
    const double ratio = focusSeconds / maxFocus;
    if (ratio >= 1)
        return trackWidth;
    return std::max(0.0, trackWidth * ratio);
}

// Adds up the same parts as drawProjectsPanel() draws. Two rows of 100 with an inset of 19 and no
// closing line come to 22 + 138 + 1 + 138 = 299. Taking 1 off `rowInset` saves 2 for each row.
double projectsPanelHeight(const ShareCardModel &model, const ShareCardPalette &palette, double rowInset)
{
    double height = projectsTop + projectsBottom;
    for (qsizetype i = 0; i < model.rows.size(); ++i)
        height += 2 * rowInset + projectRowHeight(model.rows[i], palette) + (hasRuleUnder(model, i) ? 1 : 0);
    if (const auto closing = closingLine(model, palette))
        height += closingHeight(*closing);
    return height;
}

void drawProjectsPanel(QPainter &painter, const QRectF &rect, const ShareCardModel &model,
                       const ShareCardPalette &palette, double rowInset)
{
    drawPanelSurface(painter, rect, palette);
    // Only the listed rows set the scale; the time summed up in the closing line plays no part.
    // The row with the longest time fills its track.
    double maxFocus = 0;
    for (const ShareCardProjectRow &row : model.rows)
        maxFocus = std::max(maxFocus, row.focusSeconds);
    const double left = rect.left() + projectsSide;
    const double width = rect.width() - 2 * projectsSide;
    double y = rect.top() + projectsTop;
    // Rows go by position: two projects of one name are two rows.
    for (qsizetype i = 0; i < model.rows.size(); ++i) {
        const ShareCardProjectRow &row = model.rows[i];
        const double height = projectRowHeight(row, palette);
        drawProjectRow(painter, QRectF(left, y + rowInset, width, height), row, maxFocus, palette);
        y += height + 2 * rowInset;
        if (hasRuleUnder(model, i)) {
            drawHairline(painter, QRectF(left, y, width, 1), palette);
            y += 1;
        }
    }
    const auto closing = closingLine(model, palette);
    if (!closing)
        return;
    const auto &[label, focus] = *closing;
    const QRectF line(left, y + 20, width, std::max(label.height(), focus.height()));
    // The focus time keeps its full width, and the project count is fitted into the rest, 8 short
    // of it.
    label.fitted(std::max(0.0, width - focus.width() - 8)).draw(painter, line, Qt::AlignLeft);
    focus.draw(painter, line, Qt::AlignRight);
}

} // namespace qm::ShareCardPanels
