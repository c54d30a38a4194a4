/*
 * Lays out one row with a subsection's name at the start and the size controls for its storage ID
 * at the end, both owned by the row as child widgets.
 */
#include "ui/sidebar/subsection_font_control_row.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"
#include "ui/sidebar/module_font_size_controls.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtWidgets/QHBoxLayout>

namespace qm {

SubsectionFontControlRow::SubsectionFontControlRow(SidebarRootState &root, const QString &name,
                                                   const QString &storageID, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("subsectionFontControls:") + storageID);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_name = new SingleLineLabel(name, this);
    // Lets the name shrink in a tight row, from 9 down to about 6.5 (9 times 0.72).
    m_name->setMinimumScale(0.72);
    setSidebarFont(m_name, SidebarFontStyle::display(9, QFont::Medium), root.theme());
    setSidebarTextColor(m_name, ThemeColor{ThemeColorRole::text3, 1}, root.theme());
    m_capsule = new ModuleFontSizeControls(root, storageID, QStringLiteral("Smaller text in ") + name,
                                           QStringLiteral("Larger text in ") + name, this);
    layout->addWidget(m_name);
    // Takes up the spare width, which keeps the capsule at the far end.
    layout->addStretch(1);
    layout->addWidget(m_capsule);
}

} // namespace qm
