/*
 * Paints a share card from back to front: the background, the header, the footer badge, then the
 * layout's panels. Vertical placement is a running `y` that starts at the top inset and grows by
 * each part's height and a gap, while the footer is placed from the bottom edge. Parts are
 * measured with the same text and palette they are drawn with, so measured and drawn sizes agree.
 * When the project rows do not fit in what is left, their spacing shrinks before anything is cut
 * off.
 */
#include "ui/sharecard/share_card_painter.h"

#include "history/share_card_model.h"
#include "ui/sharecard/share_card_brand_assets.h"
#include "ui/sharecard/share_card_palette.h"
#include "ui/sharecard/share_card_panels.h"
#include "ui/sharecard/share_card_text_line.h"
#include "ui/theme/hex_color.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>
#include <QtSvg/QSvgRenderer>
#include <algorithm>

namespace qm {

namespace {

constexpr double cardWidth = shareCardSize.width();
constexpr double cardHeight = shareCardSize.height();
// The content's insets from the card's edges.
constexpr double insetTop = 68;
// Applied on both sides, so the content is 1080 - 2 * 72 = 936 wide.
constexpr double insetSide = 72;
constexpr double insetBottom = 54;
// The box a logo is fitted into; its height is also the least height of the header.
constexpr QSizeF logoFrame{270, 60};

// Changes alpha alone, so both ends of a glow's gradient share one colour and only the opacity
// varies between them.
QColor transparent(QColor color)
{
    color.setAlpha(0);
    return color;
}

// A glow or blob: the colour at the centre, fading to its own colour at alpha 0 at
// `radius`. Centres are unit points of the card.
void drawRadialGlow(QPainter &painter, const QColor &color, QPointF unitCentre, double radius)
{
    // A unit point of {0.12, -0.08} becomes (129.6, -108) on the card. Centres may lie outside 0
    // to 1, and then only the outer part of the glow reaches the card.
    const QPointF centre(unitCentre.x() * cardWidth, unitCentre.y() * cardHeight);
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, transparent(color));
    // The whole card can be filled because a gradient keeps its last stop's colour beyond the
    // radius, and that stop is fully transparent.
    painter.fillRect(QRectF(0, 0, cardWidth, cardHeight), gradient);
}

// Fills the card with the opaque or translucent stops of the palette along the line from `from` to
// `to`; the two points set the direction, top to bottom or corner to corner.
void drawThreeStops(QPainter &painter, const ShareCardPalette &palette, QPointF from, QPointF to)
{
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, palette.backgroundTop);
    gradient.setColorAt(0.5, palette.backgroundMid);
    gradient.setColorAt(1, palette.backgroundBottom);
    painter.fillRect(QRectF(0, 0, cardWidth, cardHeight), gradient);
}

// One soft spot of the aurora background: the opacity runs from 0 to 1, the centre is a unit point
// of the card, and the radius is in card points.
struct AuroraBlob {
    const char *hex;
    double opacity;
    QPointF centre;
    double radius;
};

void drawAuroraBlob(QPainter &painter, const AuroraBlob &blob)
{
    // A hex text that cannot be read gives a fully transparent colour, so that blob does not show.
    QColor color = colorFromHex(QString::fromLatin1(blob.hex)).value_or(QColor(0, 0, 0, 0));
    // Multiplied rather than set, so a colour's own alpha still counts: an opaque colour with
    // opacity 0.55 ends at 0.55, and the transparent fallback stays at 0.
    color.setAlphaF(float(color.alphaF() * blob.opacity));
    drawRadialGlow(painter, color, blob.centre, blob.radius);
}

// The three-stop gradient goes down first, since the glows are blended over it. The studio
// background takes its glow colours from the palette, while the aurora one uses the fixed blobs
// below and leaves the palette's glows unread.
void drawBackground(QPainter &painter, const ShareCardPalette &palette)
{
    if (palette.background == ShareCardPalette::Background::studio) {
        drawThreeStops(painter, palette, {0, 0}, {0, cardHeight});
        drawRadialGlow(painter, palette.glowLeading, {0.12, -0.08}, 760);
        drawRadialGlow(painter, palette.glowTrailing, {0.88, -0.12}, 700);
        drawRadialGlow(painter, palette.glowBottom, {0.5, 1.18}, 900);
        return;
    }
    drawThreeStops(painter, palette, {0, 0}, {cardWidth, cardHeight});
    static const AuroraBlob dark[] = {
        {"C13584", 0.55, {0.82, 0.05}, 720},
        {"3D5AF1", 0.5, {0.08, 0.38}, 800},
        {"E0703C", 0.35, {0.92, 0.85}, 760},
        {"29C5D6", 0.28, {0.28, 1.02}, 700},
    };
    static const AuroraBlob light[] = {
        {"F79AC0", 0.6, {0.85, 0.08}, 720},
        {"7FB3F5", 0.55, {0.08, 0.35}, 780},
        {"B79CEC", 0.5, {0.85, 0.9}, 780},
        {"FFD9A0", 0.45, {0.25, 1.0}, 680},
    };
    // Both arrays must have the same number of blobs: with different lengths the conditional would
    // yield a pointer, which a range-for cannot walk.
    for (const AuroraBlob &blob : palette.prefersDark ? dark : light)
        drawAuroraBlob(painter, blob);
}

// Used both to measure the header and to draw it, so that its height and its text come from the
// same font.
ShareCardTextLine wordmark(const ShareCardPalette &palette)
{
    return ShareCardTextLine(QStringLiteral("quillmarsh"), shareCardFont(44, QFont::Bold), palette.text1);
}

// The logo frame's height (the wordmark stands in it, so the card below stays where it
// was without a logo) or the taller of the wordmark and the date line.
double headerHeight(const ShareCardModel &model, const ShareCardPalette &palette)
{
    const double date = ShareCardPanels::headerDateLine(model, palette).height();
    return std::max({logoFrame.height(), wordmark(palette).height(), date});
}

void drawLogo(QPainter &painter, QSvgRenderer &logo, const QRectF &frame)
{
    // Scaled to fit with its aspect ratio kept, at the frame's leading edge.
    QSizeF size = logo.defaultSize().isEmpty() ? logoFrame : QSizeF(logo.defaultSize());
    // Takes the smaller of the two scale factors: a 300 x 100 drawing has 0.9 for the width and
    // 0.6 for the height, so it becomes 180 x 60.
    size.scale(frame.size(), Qt::KeepAspectRatio);
    painter.save();
    logo.render(&painter, QRectF(QPointF(frame.left(), frame.center().y() - size.height() / 2), size));
    painter.restore();
}

void drawHeader(QPainter &painter, const QRectF &rect, const ShareCardModel &model, const ShareCardPalette &palette,
                QSvgRenderer *logo)
{
    const ShareCardTextLine date = ShareCardPanels::headerDateLine(model, palette);
    // With a logo the full frame width is reserved, even if the fitted drawing is narrower; the
    // wordmark replaces it with its own width.
    double brandWidth = logoFrame.width();
    if (logo) {
        drawLogo(painter, *logo, QRectF(rect.left(), rect.center().y() - logoFrame.height() / 2, logoFrame.width(),
                                        logoFrame.height()));
    } else {
        const ShareCardTextLine mark = wordmark(palette);
        brandWidth = mark.width();
        mark.draw(painter, rect, Qt::AlignLeft);
    }
    // The date gets what the brand leaves, less a gap of 8: beside a logo that is 936 - 270 - 8 =
    // 658. It is fitted to this room so that it does not run into the brand.
    const double room = rect.width() - brandWidth - 8;
    date.fitted(room).draw(painter, rect, Qt::AlignRight);
}

// Adds 24 on each side of the text and 10 above and below it. The footer's height comes from here
// too, so a change also moves the space left for the panels.
QSizeF badgeSize(const ShareCardTextLine &text)
{
    return {text.width() + 48, text.height() + 20};
}

ShareCardTextLine badgeText(const ShareCardPalette &palette)
{
    return ShareCardTextLine(QStringLiteral("for Linux"), shareCardFont(22, QFont::DemiBold), palette.text3);
}

void drawFooter(QPainter &painter, const QRectF &rect, const ShareCardPalette &palette)
{
    const ShareCardTextLine text = badgeText(palette);
    const QSizeF size = badgeSize(text);
    const QRectF badge(rect.right() - size.width(), rect.center().y() - size.height() / 2, size.width(),
                       size.height());
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.panelBorder, 1));
    // Half the pen's width is taken off each edge, because a stroke is centred on its path; the
    // line then stays inside the badge's rectangle.
    const QRectF stroke = badge.adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height rounds the ends into semicircles.
    painter.drawRoundedRect(stroke, stroke.height() / 2, stroke.height() / 2);
    painter.restore();
    text.draw(painter, badge, Qt::AlignHCenter);
}

} // namespace

// Draws in the painter's current coordinates, so a caller may scale or move the card beforehand.
// The hints and clips set here are undone on return.
void paintShareCard(QPainter &painter, const ShareCardModel &model, const ShareCardPalette &palette,
                    ShareCardLayout layout, ShareCardLogo logoChoice)
{
    // Paired with a restore() on each way out, the summary's early return and the end of the
    // function; a new return needs its own.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Within the caller's clip (the preview's rounded corners), if it has one.
    painter.setClipRect(QRectF(0, 0, cardWidth, cardHeight),
                        painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    drawBackground(painter, palette);

    QSvgRenderer *logo = nullptr;
    // The logo stays null when the wordmark was asked for or the drawing could not be loaded, and
    // drawHeader() then draws the wordmark.
    if (logoChoice == ShareCardLogo::fromResources)
        logo = palette.prefersDark ? ShareCardBrandAssets::lockupOnDark() : ShareCardBrandAssets::lockupOnLight();
    const double left = insetSide;
    const double width = cardWidth - 2 * insetSide;
    double y = insetTop;
    const double header = headerHeight(model, palette);
    drawHeader(painter, QRectF(left, y, width, header), model, palette, logo);
    y += header;

    // Measured from the badge itself, so a larger badge raises the footer's top and leaves less
    // room above it.
    const double footer = badgeSize(badgeText(palette)).height();
    const double footerTop = cardHeight - insetBottom - footer;
    drawFooter(painter, QRectF(left, footerTop, width, footer), palette);
    // Content that does not fit above the footer (30 points above it) gives up the
    // space around its project rows first; what still does not fit is cut there.
    const double contentBottom = footerTop - 30;

    // The summary draws its two panels at their full heights and returns; the fitting of project
    // rows further down is for the other layout only.
    if (layout == ShareCardLayout::summary) {
        y += 70;
        ShareCardPanels::drawSummaryHero(painter, QRectF(left, y, width, ShareCardPanels::summaryHeroHeight), model,
                                         palette);
        y += ShareCardPanels::summaryHeroHeight + 36;
        ShareCardPanels::drawHeatPanel(
            painter, QRectF(left, y, width, ShareCardPanels::heatPanelHeight(true, model, palette)), true, model,
            palette);
        painter.restore();
        return;
    }
    y += 52;
    const double hero = ShareCardPanels::heroRowHeight(model, palette);
    ShareCardPanels::drawHeroRow(painter, QRectF(left, y, width, hero), model, palette);
    y += hero + 28;
    const double heat = ShareCardPanels::heatPanelHeight(false, model, palette);
    ShareCardPanels::drawHeatPanel(painter, QRectF(left, y, width, heat), false, model, palette);
    y += heat + 28;

    double inset = ShareCardPanels::projectRowInset;
    const double room = contentBottom - y;
    const double natural = ShareCardPanels::projectsPanelHeight(model, palette, inset);
    // The excess is shared over two insets for each row: 60 points too many with 5 rows takes 60 /
    // 10 = 6 off each inset. The row test prevents a division by zero, and max() keeps an inset
    // from going negative.
    if (natural > room && !model.rows.isEmpty())
        inset = std::max(0.0, inset - (natural - room) / (2.0 * double(model.rows.size())));
    // Measured again, because the panel's height depends on the inset that may just have shrunk.
    const double projects = ShareCardPanels::projectsPanelHeight(model, palette, inset);
    // Cuts off rows that still do not fit. Intersecting keeps the clip already in force, and the
    // restore() below lifts this one.
    painter.setClipRect(QRectF(0, 0, cardWidth, contentBottom + 1), Qt::IntersectClip);
    ShareCardPanels::drawProjectsPanel(painter, QRectF(left, y, width, projects), model, palette, inset);
    painter.restore();
}

QImage renderShareCard(const ShareCardModel &model, const ShareCardPalette &palette, ShareCardLayout layout)
{
    // This format has no alpha to use, which makes the image opaque. A new QImage starts with
    // undefined pixels, hence the fill before painting.
    QImage image(shareCardSize, QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(Qt::black);
    QPainter painter(&image);
    paintShareCard(painter, model, palette, layout);
    return image;
}

} // namespace qm
