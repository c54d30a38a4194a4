#pragma once

// The parts of a card between its header and its footer, each drawn at the top of a
// rectangle of the content's width; each returns the height it took. Private to the
// card's painter.

#include "ui/sharecard/share_card_text_line.h"

#include <QtCore/QRectF>
#include <optional>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {

struct ShareCardModel;
struct ShareCardPalette;
struct ShareCardProjectRow;

namespace ShareCardPanels {

// The rounded panel surface behind every panel: radius 28, `panel` fill, a 1-point
// inner border of `panelBorder`.
void drawPanelSurface(QPainter &painter, const QRectF &rect, const ShareCardPalette &palette);
// A 1-point rule of `hairline`.
void drawHairline(QPainter &painter, const QRectF &rect, const ShareCardPalette &palette);

// The topRepositories hero row: commits, projects, lines and focus time.
double heroRowHeight(const ShareCardModel &model, const ShareCardPalette &palette);
void drawHeroRow(QPainter &painter, const QRectF &rect, const ShareCardModel &model, const ShareCardPalette &palette);

// The summary layout's 540-point panel of the same four figures, two by two.
inline constexpr double summaryHeroHeight = 540;
void drawSummaryHero(QPainter &painter, const QRectF &rect, const ShareCardModel &model,
                     const ShareCardPalette &palette);

// The commits by hour or by day, large (expanded) or compact.
double heatPanelHeight(bool expanded, const ShareCardModel &model, const ShareCardPalette &palette);
void drawHeatPanel(QPainter &painter, const QRectF &rect, bool expanded, const ShareCardModel &model,
                   const ShareCardPalette &palette);

// The listed projects and the line of the others. `rowInset` is the space above and
// below each row (19, less when the card has no room for it).
inline constexpr double projectRowInset = 19;
double projectsPanelHeight(const ShareCardModel &model, const ShareCardPalette &palette, double rowInset);
void drawProjectsPanel(QPainter &painter, const QRectF &rect, const ShareCardModel &model,
                       const ShareCardPalette &palette, double rowInset);

// The texts the card draws.
// The header's "Tue Mar 4" in bold accent, then " — Today in code".
ShareCardTextLine headerDateLine(const ShareCardModel &model, const ShareCardPalette &palette);
// "+12 / −3" (a minus sign, U+2212) in the hero row's three sizes.
ShareCardTextLine heroLinesValue(const ShareCardModel &model, const ShareCardPalette &palette);
// "Commits by hour · 12 total".
ShareCardTextLine heatTitleLine(bool expanded, const ShareCardModel &model, const ShareCardPalette &palette);
// A row's "4 commits", its "+331 / −58" or "3 dirty" (or nothing), its focus badge.
ShareCardTextLine commitsLine(const ShareCardProjectRow &row, const ShareCardPalette &palette);
std::optional<ShareCardTextLine> changesLine(const ShareCardProjectRow &row, const ShareCardPalette &palette);
ShareCardTextLine badgeLine(const ShareCardProjectRow &row, const ShareCardPalette &palette);
// "+ 1 more project" and "30m focused" under the rows; nothing without other projects.
std::optional<std::pair<ShareCardTextLine, ShareCardTextLine>> closingLine(const ShareCardModel &model,
                                                                           const ShareCardPalette &palette);
// Whether a rule follows the row at `index`: not under the last one when no closing
// line follows.
bool hasRuleUnder(const ShareCardModel &model, qsizetype index);

// The opacity of a heat bar for `count` when the busiest bucket holds `max`; 0 when
// the bar takes the empty colour instead.
double heatBarOpacity(qint64 count, qint64 max);
// The filled width of a focus bar in a track `trackWidth` wide.
double focusBarWidth(double trackWidth, double focusSeconds, double maxFocus);

} // namespace ShareCardPanels

} // namespace qm
