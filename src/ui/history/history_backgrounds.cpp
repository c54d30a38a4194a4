/*
 * Paints the backgrounds of the history view: its pane, cards, pills and selectable rows. The
 * painting functions keep no state and take their colours from the theme or tint passed in; those
 * that change the painter's settings save and restore them around their work.
 * HistoryPaneBackground wraps the pane painting in a widget that follows the current theme.
 */
#include "ui/history/history_backgrounds.h"

#include "ui/history/history_style.h"
#include "ui/kit/themed_window_chrome.h"
#include "ui/theme/color_opacity.h"
#include "ui/theme/theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <algorithm>

namespace qm {

namespace HistoryBackgrounds {

namespace {

constexpr double borderWidth = 0.5;

QPainterPath rounded(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A line inside the edge of the rounded rectangle.
void strokeInside(QPainter &painter, const QRectF &rect, double radius, const QColor &color, double width)
{
    // A pen is centred on its path, so moving the path in by half the width keeps the whole line
    // inside. A width of 1 and a radius of 6 give an inset of 0.5 and a radius of 5.5. Pen and
    // brush stay changed, so callers save and restore the painter.
    const double inset = width / 2;
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded(rect.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset)));
}

void paintCapsule(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &border)
{
    // Half the height makes the ends semicircles: a pill 20 high gets a radius of 10.
    const double radius = rect.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rounded(rect, radius), fill);
    strokeInside(painter, rect, radius, border, borderWidth);
    painter.restore();
}

} // namespace

void paintPane(QPainter &painter, const QRectF &rect, double surfaceOpacity, const ThemeDefinition &theme)
{
    // The canvas goes first, so a translucent surface blends over it; an opacity of 0 leaves the
    // canvas alone.
    painter.fillRect(rect, windowCanvasColor(theme.prefersDark));
    if (surfaceOpacity > 0)
        painter.fillRect(rect, withOpacity(theme.surface, surfaceOpacity));
}

void paintCard(QPainter &painter, const QRectF &rect, double cornerRadius, const ThemeManager &manager)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = rounded(rect, cornerRadius);
    // Intersecting keeps the caller's own clip in force for the fill.
    painter.setClipPath(shape, Qt::IntersectClip);
    // The card fill rounds its own corners: drawn larger, they fall outside our shape.
    const double m = Theme::cardCornerRadius;
    Theme::cardFill(painter, rect.adjusted(-m, -m, m, m), manager);
    painter.setClipping(false);
    strokeInside(painter, rect, cornerRadius, withOpacity(manager.current().border, 0.45), borderWidth);
    painter.restore();
}

void paintTintedPill(QPainter &painter, const QRectF &rect, const QColor &tint)
{
    paintCapsule(painter, rect, withOpacity(tint, 0.12), withOpacity(tint, 0.18));
}

void paintControlPill(QPainter &painter, const QRectF &rect, const ThemeDefinition &theme)
{
    paintCapsule(painter, rect, withOpacity(theme.surface, 0.55), withOpacity(theme.border, 0.42));
}

void paintPillRow(QPainter &painter, const QRectF &rect, bool selected, double hoverAmount,
                  const ThemeDefinition &theme)
{
    constexpr double radius = 6;
    // An idle row paints nothing, so what lies behind it shows. Selection wins over hover when
    // both apply.
    if (!selected && hoverAmount <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rounded(rect, radius),
                     selected ? theme.surface : withOpacity(theme.surfaceHover, std::min(hoverAmount, 1.0)));
    if (selected) {
        strokeInside(painter, rect, radius, withOpacity(theme.green, 0.35), 1);
        // The bar stops 4 short of the top and bottom: a row 28 high gets a bar of 20. For rows
        // under 8 high the height is held at 0 instead of going negative.
        const QRectF bar(rect.left(), rect.top() + 4, 2.5, std::max(0.0, rect.height() - 8));
        painter.fillPath(rounded(bar, 1.5), theme.green);
    }
    painter.restore();
}

} // namespace HistoryBackgrounds

HistoryPaneBackground::HistoryPaneBackground(double surfaceOpacity, const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_surfaceOpacity(surfaceOpacity), m_manager(manager)
{
    // QWidget::update has several overloads, and qOverload<>() picks the one without arguments. A
    // repaint is enough after a theme change, because paintEvent() asks the manager for the
    // current theme each time.
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void HistoryPaneBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    HistoryBackgrounds::paintPane(painter, rect(), m_surfaceOpacity, m_manager.current());
}

} // namespace qm
