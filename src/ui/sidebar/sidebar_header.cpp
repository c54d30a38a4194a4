/*
 * Stacks the controls, the focus view and the text size row, and adapts them to the panel. The
 * children are built once; afterwards refresh() only recomputes the padding from the panel's edge
 * and width and shows or hides the text size row. It runs once at construction and then on changes
 * of a sidebar width or of reorder mode.
 */
#include "ui/sidebar/sidebar_header.h"

#include "platform/gui/desktop_actions.h"
#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_font_size_controls.h"
#include "ui/sidebar/sidebar_header_controls.h"
#include "ui/sidebar/sidebar_header_focus_view.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

SidebarHeader::SidebarHeader(SidebarRootState &root, DesktopActions *desktop, QWidget *parent)
    : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("sidebarHeader"));
    setAccessibleName(QStringLiteral("Header"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(4);

    m_controls = new SidebarHeaderControls(root, this);
    // A null desktop selects the shared instance, so the focus view gets a valid object either
    // way.
    m_focus = new SidebarHeaderFocusView(root, desktop ? *desktop : DesktopActions::shared(), this);

    m_fontSizeRow = new QWidget(this);
    m_fontSizeRow->setObjectName(QStringLiteral("headerFontSizeRow"));
    m_fontSizeRow->setAccessibleName(QStringLiteral("Sidebar text size"));
    auto *row = new QHBoxLayout(m_fontSizeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The stretch comes before the controls, so it takes the spare width and pushes them to the
    // trailing end.
    row->addStretch(1);
    m_fontSizeControls = new SidebarFontSizeControls(root, m_fontSizeRow);
    row->addWidget(m_fontSizeControls);

    m_layout->addWidget(m_controls);
    m_layout->addWidget(m_focus);
    m_layout->addWidget(m_fontSizeRow);
    // Room beyond the rows' own goes below them, as in the focus view.
    m_layout->addStretch(1);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    // Both widths are observed whichever edge this panel is on; refresh() asks the root for the
    // current one.
    observation->store(root.store(), {SidebarStoreField::LeftSidebarWidth, SidebarStoreField::RightSidebarWidth})
        .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::IsModuleReorderMode});
    observation->refreshNow();
}

void SidebarHeader::refresh()
{
    m_metrics = SidebarHeaderMetrics::forPanel(m_root.edge(), m_root.currentSidebarWidth());
    m_layout->setContentsMargins(m_metrics.horizontalPadding, m_metrics.topPadding, m_metrics.horizontalPadding,
                                 m_metrics.bottomPadding);
    // While hidden, the row takes neither height nor spacing in the layout, so the header is
    // shorter outside reorder mode.
    m_fontSizeRow->setVisible(m_root.values().isModuleReorderMode);
}

} // namespace qm
