#include "ui/modules/card_text_button.h"

#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_fonts.h"

#include <QtCore/QEvent>

namespace qm {

CardTextButton::CardTextButton(const QString &text, const QString &objectName, const ThemeManager &manager,
                               QWidget *parent)
    : QPushButton(text, parent), m_manager(manager)
{
    setObjectName(objectName);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    SidebarButtonStyle::apply(this);
    setSidebarFont(this, SidebarFontStyle::display(10, QFont::Medium), manager);
    applyColor();
}

void CardTextButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        applyColor();
    QPushButton::changeEvent(event);
}

void CardTextButton::applyColor()
{
    // The palette holds one colour for every state, so a disabled button is told apart
    // by a fainter colour of its own.
    setSidebarTextColor(this, isEnabled() ? ThemeColor{ThemeColorRole::text2, 1} : ThemeColor{ThemeColorRole::text3, 0.6},
                        m_manager);
}

} // namespace qm
