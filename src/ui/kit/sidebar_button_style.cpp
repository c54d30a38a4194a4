/*
 * Reduces push and tool buttons to their label and passes other controls on to the base style.
 * Both draw methods work alike: save the painter, lower its opacity while pressed, have proxy()
 * draw the label, restore. Since nothing is drawn around the label, sizeFromContents() adds no
 * room for it either.
 */
#include "ui/kit/sidebar_button_style.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

namespace qm {

namespace {

constexpr double kPressedLabelOpacity = 0.5;

} // namespace

SidebarButtonStyle::SidebarButtonStyle() = default;

SidebarButtonStyle *SidebarButtonStyle::shared()
{
    // Turns null when the application deletes its child, so a later call creates a new instance
    // rather than handing out a dangling pointer.
    static QPointer<SidebarButtonStyle> instance;
    if (!instance) {
        instance = new SidebarButtonStyle;
        instance->setParent(QCoreApplication::instance());
    }
    return instance;
}

void SidebarButtonStyle::apply(QWidget *button, SidebarButtonStyle *style)
{
    // A style polishes a widget only once it is shown; the focus policy counts at once.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyle(style);
}

void SidebarButtonStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Repeated here so that the policy also holds for a button given this style without apply(),
    // or changed between the two.
    widget->setFocusPolicy(Qt::NoFocus);
}

void SidebarButtonStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    // The base style's CE_PushButton would draw bevel, label and focus frame in turn; asking for
    // CE_PushButtonLabel alone leaves out the other two.
    if (element != CE_PushButton) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    // Scales the opacity already set on the painter: 0.8 becomes 0.4.
    if (option->state & State_Sunken)
        painter->setOpacity(painter->opacity() * kPressedLabelOpacity);
    proxy()->drawControl(CE_PushButtonLabel, option, painter, widget);
    painter->restore();
}

void SidebarButtonStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                            QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (control != CC_ToolButton || !button) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    if (option->state & State_Sunken)
        painter->setOpacity(painter->opacity() * kPressedLabelOpacity);
    // The option is const and shared with the caller, so the state bits are changed on a copy.
    QStyleOptionToolButton label = *button;
    // The label draws itself shifted while pressed unless told it is not.
    label.state &= ~(State_Sunken | State_On | State_HasFocus);
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
    painter->restore();
}

QSize SidebarButtonStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                           const QWidget *widget) const
{
    // Contents of 16 by 16 stay 16 by 16, without the base style's margins or minimum sizes.
    if (type == CT_PushButton || type == CT_ToolButton)
        return contentsSize;
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

} // namespace qm
