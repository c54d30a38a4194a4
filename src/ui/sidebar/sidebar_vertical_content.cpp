/*
 * Stacks the widgets made by SidebarMainContent in one column without margins or gaps, in the
 * order they are added.
 */
#include "ui/sidebar/sidebar_vertical_content.h"

#include "ui/kit/not_saved_line.h"
#include "ui/sidebar/sidebar_header.h"
#include "ui/sidebar/sidebar_view_tabs.h"

#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace qm {

SidebarVerticalContent::SidebarVerticalContent(SidebarRootState &root, const SidebarModuleRegistry &registry,
                                               DesktopActions *desktop, QWidget *parent)
    : SidebarMainContent(root, registry, false, desktop, parent)
{
    setObjectName(QStringLiteral("verticalMainContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header());
    layout->addWidget(tabs());
    layout->addWidget(notSavedLine());
    // The only entry with a stretch factor, so spare height goes to the stack rather than the rows
    // above it.
    layout->addWidget(stack(), 1);
}

} // namespace qm
