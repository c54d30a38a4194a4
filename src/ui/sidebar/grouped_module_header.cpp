/*
 * Builds two stacked labels in the constructor and keeps pointers to them for the accessors; the
 * widget, as their Qt parent, owns them. The font and colour helpers are handed the theme manager
 * and a colour role, not a resolved colour.
 */
#include "ui/sidebar/grouped_module_header.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"

#include <QtWidgets/QVBoxLayout>

namespace qm {

GroupedModuleHeader::GroupedModuleHeader(const QString &title, const QString &subtitle, const ThemeManager &theme,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("groupedModuleHeader"));
    // Assistive tools get the title alone as this widget's name; the subtitle is not part of it.
    setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    // The bottom margin is 0, so any gap under the subtitle has to come from the layout that holds
    // this widget.
    layout->setContentsMargins(4, 2, 4, 0);
    layout->setSpacing(2);
    m_title = new SingleLineLabel(title, this);
    m_title->setObjectName(QStringLiteral("groupTitle"));
    m_title->setMinimumScale(0.72);
    setSidebarFont(m_title, SidebarFontStyle::fixed(10, QFont::DemiBold), theme);
    setSidebarTextColor(m_title, ThemeColor{ThemeColorRole::text2, 1}, theme);
    m_subtitle = new SingleLineLabel(subtitle, this);
    m_subtitle->setObjectName(QStringLiteral("groupSubtitle"));
    m_subtitle->setMinimumScale(0.72);
    setSidebarFont(m_subtitle, SidebarFontStyle::fixed(10, QFont::Normal), theme);
    setSidebarTextColor(m_subtitle, ThemeColor{ThemeColorRole::text3, 1}, theme);
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
}

} // namespace qm
