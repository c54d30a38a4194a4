/*
 * Builds the label that stands in for a card's missing rows; font and colour go through the shared
 * sidebar helpers with the caller's theme manager, and the text doubles as accessible name.
 */
#include "ui/kit/sidebar_empty_text.h"

#include "ui/kit/wrapped_label.h"

#include <QtWidgets/QLabel>

namespace qm {

SidebarFontStyle sidebarEmptyTextFont()
{
    return SidebarFontStyle::mono(10);
}

QLabel *makeSidebarEmptyText(const QString &text, const ThemeManager &manager, QWidget *parent)
{
    auto *label = new WrappedLabel(text, parent);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setAccessibleName(text);
    label->setWordWrap(true);
    setSidebarFont(label, sidebarEmptyTextFont(), manager);
    setSidebarTextColor(label, ThemeColor{ThemeColorRole::text3, 1}, manager);
    return label;
}

} // namespace qm
