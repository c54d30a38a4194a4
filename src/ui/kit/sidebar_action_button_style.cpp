/*
 * Paints push and tool buttons as a rounded fill in theme colours with an inset label, and leaves
 * other controls to the base style. apply() installs a style on a button; polish() then ties the
 * button to the theme's change signal, and unpolish() cuts that tie. Colours are read from the
 * manager at each paint, so a theme change needs no more than a repaint. Size and drawing share
 * the padding constants: what sizeFromContents() adds, paddedLabelRect() takes away again.
 */
#include "ui/kit/sidebar_action_button_style.h"

#include "ui/theme/color_opacity.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStyleOption>

namespace qm {

namespace {

constexpr double kPressedOpacity = 0.72;

// A button of 100 by 30 leaves the label 82 by 20, starting 9 from the left and 5 from the top.
QRect paddedLabelRect(const QRect &rect)
{
    using Style = SidebarActionButtonStyle;
    return rect.adjusted(Style::horizontalPadding, Style::verticalPadding, -Style::horizontalPadding,
                         -Style::verticalPadding);
}

} // namespace

// The manager is kept by reference and must outlive the style.
SidebarActionButtonStyle::SidebarActionButtonStyle(bool prominent, const ThemeManager &manager)
    : m_prominent(prominent), m_manager(manager)
{
}

SidebarActionButtonStyle *SidebarActionButtonStyle::shared(bool prominent)
{
    // The application deletes these instances as its children. QPointer then turns null, so a
    // later call builds a new style instead of returning a dangling pointer.
    static QPointer<SidebarActionButtonStyle> instances[2];
    QPointer<SidebarActionButtonStyle> &instance = instances[prominent ? 1 : 0];
    if (!instance) {
        instance = new SidebarActionButtonStyle(prominent, ThemeManager::shared());
        instance->setParent(QCoreApplication::instance());
    }
    return instance;
}

void SidebarActionButtonStyle::apply(QWidget *button, bool prominent)
{
    apply(button, shared(prominent));
}

void SidebarActionButtonStyle::apply(QWidget *button, SidebarActionButtonStyle *style)
{
    // A style polishes a widget only once it is shown; the focus policy counts at once.
    button->setFocusPolicy(Qt::NoFocus);
    // QWidget::setStyle takes no ownership: whoever passes a style of their own keeps it alive
    // while the button uses it.
    button->setStyle(style);
}

void SidebarActionButtonStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    widget->setFocusPolicy(Qt::NoFocus);
    // A widget can be polished more than once; the unique connection keeps that from adding a
    // repaint per theme change each time.
    connect(&m_manager, &ThemeManager::currentChanged, widget, qOverload<>(&QWidget::update), Qt::UniqueConnection);
}

void SidebarActionButtonStyle::unpolish(QWidget *widget)
{
    // Without this, a button that moved on to another style would still be repainted on behalf of
    // this one.
    disconnect(&m_manager, &ThemeManager::currentChanged, widget, qOverload<>(&QWidget::update));
    QProxyStyle::unpolish(widget);
}

void SidebarActionButtonStyle::drawBackground(QPainter *painter, const QRect &rect) const
{
    const ThemeDefinition &theme = m_manager.current();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect), cornerRadius, cornerRadius);
    painter->fillPath(shape, m_prominent ? withOpacity(theme.blue, 0.15) : withOpacity(theme.surface, 0.8));
    if (!m_prominent)
        return;
    // A 1 px border inside the shape.
    QPainterPath border;
    // A 1 px pen reaches half a pixel to each side of its path. Insetting the path by 0.5 keeps
    // the stroke within the fill, and the radius shrinks from 7 to 6.5 so the corners stay
    // concentric.
    border.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    QPen pen(withOpacity(theme.blue, 0.28), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->strokePath(border, pen);
}

void SidebarActionButtonStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                           const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    // Multiplied rather than set, so an opacity the painter already carries is kept: 0.5 becomes
    // 0.36 while pressed. It covers both fill and label, until restore() ends it.
    if (option->state & State_Sunken)
        painter->setOpacity(painter->opacity() * kPressedOpacity);
    drawBackground(painter, option->rect);
    QStyleOptionButton label = *button;
    label.rect = paddedLabelRect(option->rect);
    // Asked through proxy() so that a style wrapped around this one can still take over the label.
    proxy()->drawControl(CE_PushButtonLabel, &label, painter, widget);
    painter->restore();
}

void SidebarActionButtonStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                  QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (control != CC_ToolButton || !button) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    if (option->state & State_Sunken)
        painter->setOpacity(painter->opacity() * kPressedOpacity);
    drawBackground(painter, option->rect);
    QStyleOptionToolButton label = *button;
    label.rect = paddedLabelRect(option->rect);
    // Cleared on the copy alone, after the press was read from the original option: the dimming
    // already shows it, and the label stays in place.
    label.state &= ~(State_Sunken | State_On | State_HasFocus);
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
    painter->restore();
}

QSize SidebarActionButtonStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                                 const QSize &contentsSize, const QWidget *widget) const
{
    // The base style's own margins are left out: contents of 60 by 16 give 78 by 26.
    if (type == CT_PushButton || type == CT_ToolButton)
        return contentsSize + QSize(2 * horizontalPadding, 2 * verticalPadding);
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

} // namespace qm
