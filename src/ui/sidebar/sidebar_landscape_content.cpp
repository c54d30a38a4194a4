/*
 * Lays out the header, not-saved line, tabs and stack that the SidebarMainContent constructor has
 * already made. The base class keeps their contents current; the refresh() here only sets the
 * header column's width, once at the start and again when the screens change.
 */
#include "ui/sidebar/sidebar_landscape_content.h"

#include "ui/kit/not_saved_line.h"
#include "ui/kit/view_observation.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_header.h"
#include "ui/sidebar/sidebar_landscape_layout.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/sidebar/sidebar_view_tabs.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace qm {

// The true asks the base class for the landscape module list and its sideways scroller.
SidebarLandscapeContent::SidebarLandscapeContent(SidebarRootState &root, const SidebarModuleRegistry &registry,
                                                 DesktopActions *desktop, QWidget *parent)
    : SidebarMainContent(root, registry, true, desktop, parent)
{
    setObjectName(QStringLiteral("landscapeMainContent"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(SidebarLandscapeMetrics::headerSpacing);

    m_headerColumn = new QWidget(this);
    m_headerColumn->setObjectName(QStringLiteral("landscapeHeaderColumn"));
    m_headerColumn->setAccessibleName(QStringLiteral("Header column"));
    auto *headerLayout = new QVBoxLayout(m_headerColumn);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(header());
    headerLayout->addWidget(notSavedLine());
    // Takes the spare height, so the header and the not-saved line stay at the top.
    headerLayout->addStretch(1);
    layout->addWidget(m_headerColumn);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(tabs());
    // The stretch factor gives the stack the height the tabs leave.
    right->addWidget(stack(), 1);
    layout->addLayout(right, 1);

    // The widths come from the screen's visible width, which follows the screens.
    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->signal(&root.panelController().screens(), &ScreenProvider::screenParametersChanged);
    observation->refreshNow();
}

void SidebarLandscapeContent::refresh()
{
    // A width of 1440 gives 316.8, rounded to 317 whole pixels; 1000 gives 220, raised to 280, and
    // 2000 gives 440, cut to 380.
    const auto widths = SidebarLandscapeColumnWidths::forWidth(root().currentSidebarWidth());
    m_headerColumn->setFixedWidth(qRound(widths.header));
}

} // namespace qm
