#include "ui/kit/sidebar_empty_text.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/wrapped_label.h"

#include <QtWidgets/QLabel>

namespace qm {

QLabel *makeSidebarEmptyText(const QString &text, const ThemeManager &manager, QWidget *parent)
{
    auto *label = new WrappedLabel(text, parent);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setAccessibleName(text);
    label->setWordWrap(true);
    setSidebarFont(label, SidebarFontStyle::display(11), manager);
    setSidebarTextColor(label, ThemeColor{ThemeColorRole::text3, 1}, manager);
    return label;
}

} // namespace qm
