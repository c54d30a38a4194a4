#include "ui/settings/settings_hover_pill.h"

#include "ui/theme/theme_manager.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

namespace qm {

SettingsHoverPill::SettingsHoverPill(QWidget *widget, double cornerRadius, bool selected)
    : QObject(widget), m_widget(widget), m_cornerRadius(cornerRadius), m_selected(selected)
{
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
    m_fade.setDuration(fadeMilliseconds);
    m_fade.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverAmount = value.toDouble();
        m_widget->update();
    });
    connect(&ThemeManager::shared(), &ThemeManager::currentChanged, widget, qOverload<>(&QWidget::update));
}

void SettingsHoverPill::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_widget->update();
}

void SettingsHoverPill::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_fade.stop();
    m_fade.setStartValue(m_hoverAmount);
    m_fade.setEndValue(hovering ? 1.0 : 0.0);
    m_fade.start();
}

bool SettingsHoverPill::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter: setHovering(true); break;
    case QEvent::Leave:
    case QEvent::HoverLeave: setHovering(false); break;
    // Drawn before the widget draws its content over it.
    case QEvent::Paint: paint(); break;
    default: break;
    }
    return false;
}

void SettingsHoverPill::paint()
{
    const ThemeDefinition &theme = ThemeManager::shared().current();
    QColor fill;
    if (m_selected) {
        fill = theme.surface;
    } else if (m_hoverAmount > 0) {
        fill = theme.surfaceHover;
        fill.setAlphaF(float(fill.alphaF() * m_hoverAmount));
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
