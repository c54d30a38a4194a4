/*
 * Paints a rounded background behind another widget by filtering that widget's events. Enter and
 * leave events drive a hover fade, which is given a callback that repaints the widget. The
 * widget's paint event reaches this filter first, so the fill lies under the content. While
 * selected, the pill draws the selection colour whatever the hover state.
 */
#include "ui/settings/settings_hover_pill.h"

#include "ui/kit/hover_fade.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

namespace qm {

SettingsHoverPill::SettingsHoverPill(QWidget *widget, double cornerRadius, bool selected)
    : QObject(widget), m_widget(widget), m_cornerRadius(cornerRadius), m_selected(selected),
      m_hover(new HoverFade([widget] { widget->update(); }, this))
{
    // Without this attribute Qt sends the widget no HoverEnter and HoverLeave events.
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
    connect(&ThemeManager::shared(), &ThemeManager::currentChanged, widget, qOverload<>(&QWidget::update));
}

void SettingsHoverPill::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_widget->update();
}

bool SettingsHoverPill::isHovering() const
{
    return m_hover->isHovering();
}

double SettingsHoverPill::hoverAmount() const
{
    return m_hover->amount();
}

bool SettingsHoverPill::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter: m_hover->setHovering(true); break;
    case QEvent::Leave:
    case QEvent::HoverLeave: m_hover->setHovering(false); break;
    // Drawn before the widget draws its content over it.
    case QEvent::Paint: paint(); break;
    default: break;
    }
    // Returning false passes the event on to the widget; returning true for a paint event would
    // suppress the widget's own drawing.
    return false;
}

// Call it only while the widget's paint event is being delivered, since Qt does not allow painting
// on a widget at other times.
void SettingsHoverPill::paint()
{
    const ThemeDefinition &theme = ThemeManager::shared().current();
    QColor fill;
    if (m_selected) {
        fill = theme.surface;
    } else if (hoverAmount() > 0) {
        fill = theme.surfaceHover;
        // The fade scales the colour's own alpha: at a hover amount of 0.5, an alpha of 0.8
        // becomes 0.4.
        fill.setAlphaF(float(fill.alphaF() * hoverAmount()));
    } else {
        return;
    }
    QPainter painter(m_widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(m_widget->rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, fill);
}

} // namespace qm
