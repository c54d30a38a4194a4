/*
 * Makes the parts a panel's content consists of, but gives them no layout of its own: a subclass
 * places the header, tabs, stack and not-saved line. The stack holds two pages, the tmux setup
 * screen and the module scroller, and refresh() picks one from the root state. The not-saved line
 * has its own observation and refresh, so a write error does not touch the page choice.
 */
#include "ui/sidebar/sidebar_main_content.h"

#include "store/dashboard_state.h"
#include "store/desktop_focus_state.h"
#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/kept_scroll_positions.h"
#include "ui/kit/not_saved_line.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/kit/view_observation.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_header.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/sidebar/sidebar_view_mode.h"
#include "ui/sidebar/sidebar_view_tabs.h"
#include "ui/sidebar/tmux_setup_screen.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>

namespace qm {

SidebarMainContent::SidebarMainContent(SidebarRootState &root, const SidebarModuleRegistry &registry, bool landscape,
                                       DesktopActions *desktop, QWidget *parent)
    : QWidget(parent), m_root(root)
{
    m_header = new SidebarHeader(root, desktop, this);
    m_tabs = new SidebarViewTabs(root, this);
    m_stack = new QStackedWidget(this);
    m_setupScreen = new TmuxSetupScreen(root, desktop, m_stack);
    // A stacked widget makes its first page current, so the setup screen stands until refreshNow()
    // below decides.
    m_stack->addWidget(m_setupScreen);

    m_scroller = new QScrollArea(m_stack);
    m_scroller->setObjectName(QStringLiteral("moduleScroller"));
    m_scroller->setWidgetResizable(true);
    // Made inside the scroller, so its cards take their text sizes from the panel.
    m_list = new SidebarModuleList(
        root, registry, landscape ? SidebarModuleList::Layout::landscape : SidebarModuleList::Layout::column,
        m_scroller->viewport());
    if (landscape) {
        // A row of columns scrolling sideways, its scrollers always shown.
        m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroller->setWidget(m_list);
        SidebarScrollViewChrome::apply(m_scroller, true, true, root.theme());
    } else {
        m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroller sits on the panel's inner side; the content still reads left to
        // right.
        if (root.edge() == SidebarEdge::left)
            m_scroller->setLayoutDirection(Qt::RightToLeft);
        // Set explicitly, since a child otherwise inherits the scroller's direction and the cards
        // would be mirrored on the left edge.
        m_list->setLayoutDirection(Qt::LeftToRight);
        m_scroller->setWidget(m_list);
        SidebarScrollViewChrome::apply(m_scroller, false, true, root.theme());
    }
    m_stack->addWidget(m_scroller);

    // The tabs share the scroller but not its position: each tab opens where it was
    // left, the first time at the top. Told at once, while the scroller still shows the
    // tab being left.
    auto *positions = new KeptScrollPositions(m_scroller, rawValue(root.values().selectedSidebarView));
    // The positions object is the connection's context, so the connection ends when it is
    // destroyed.
    connect(&root, &SidebarRootState::changed, positions, [&root, positions](SidebarRootFields fields) {
        if (fields.contains(SidebarRootField::SelectedSidebarView))
            positions->switchTo(rawValue(root.values().selectedSidebarView));
    });

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->store(root.store(), {SidebarStoreField::IsDemoModeEnabled, SidebarStoreField::IsCodexFrontmost})
        .fields(&root, &SidebarRootState::changed,
                SidebarRootFields{SidebarRootField::SelectedSidebarView, SidebarRootField::TmuxIntegrationStatus,
                                  SidebarRootField::HasLoadedTmuxIntegrationStatus});
    // Needs both pages in the stack already, as refresh() makes one of them current.
    observation->refreshNow();

    m_notSaved = new NotSavedLine(root.theme(), SidebarFontStyle::display(10, QFont::Medium), this);
    m_notSaved->setContentsMargins(landscape ? 12 : 16, 4, landscape ? 12 : 16, 2);
    auto *notSaved = new ViewObservation(this, [this] { refreshNotSaved(); });
    notSaved->store(root.store(), {SidebarStoreField::ModuleLayoutWriteError})
        .signal(&root.panelController(), &SidebarPanelController::preferencesWriteErrorChanged)
        .signal(&root.theme(), &ThemeManager::lastWriteErrorChanged);
    notSaved->refreshNow();
}

// Asks the stack itself, so the answer is the page last chosen by refresh(), not a fresh look at
// the root state.
bool SidebarMainContent::showsSetupScreen() const
{
    return m_stack->currentWidget() == m_setupScreen;
}

void SidebarMainContent::refresh()
{
    // The casts give both branches one type; the two page classes do not convert to each other.
    m_stack->setCurrentWidget(m_root.shouldShowTmuxSetupScreen() ? static_cast<QWidget *>(m_setupScreen)
                                                                 : static_cast<QWidget *>(m_scroller));
}

void SidebarMainContent::refreshNotSaved()
{
    // One reason is shown at a time: preferences first, then the module layout, then the theme. If
    // the layout and the theme both failed to save, the layout's reason is shown, and the theme's
    // takes over once that one clears.
    std::optional<QString> reason = m_root.panelController().preferencesWriteError();
    if (!reason)
        reason = m_root.store().moduleLayout().moduleLayoutWriteError;
    if (!reason)
        reason = m_root.theme().lastWriteError();
    // Passed on even when there is no reason, so the line also hears that an earlier error has
    // gone.
    m_notSaved->setReason(reason);
}

} // namespace qm
