#include "ui/sidebar/sidebar_vertical_content.h"

#include "store/dashboard_state.h"
#include "store/desktop_focus_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_module_view.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/sidebar/sidebar_view_tabs.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// Stands where the tmux setup screen will be.
QWidget *makeSetupScreenPlaceholder(SidebarRootState &root, QWidget *parent)
{
    auto *screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("tmuxSetupScreen"));
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(12, 14, 12, 14);
    auto *card = new SidebarSection(QStringLiteral("Tmux Setup"), root.theme(), screen);
    card->setBodyBuilder([&root] {
        auto *label = new QLabel(notAvailableYetText);
        label->setWordWrap(true);
        setSidebarFont(label, SidebarFontSpec::display(11), root.theme());
        setSidebarTextColor(label, ThemeColor{ThemeColorRole::text3, 1}, root.theme());
        return label;
    });
    layout->addWidget(card);
    layout->addStretch();
    return screen;
}

} // namespace

SidebarVerticalContent::SidebarVerticalContent(SidebarRootState &root, const SidebarModuleRegistry &registry,
                                               QWidget *parent)
    : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("verticalMainContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("sidebarHeader"));
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_header->setFixedHeight(0);
    layout->addWidget(m_header);

    m_tabs = new SidebarViewTabs(root, this);
    layout->addWidget(m_tabs);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);

    m_setupScreen = makeSetupScreenPlaceholder(root, m_stack);
    m_stack->addWidget(m_setupScreen);

    m_scroller = new QScrollArea(m_stack);
    m_scroller->setObjectName(QStringLiteral("moduleScroller"));
    m_scroller->setWidgetResizable(true);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroller sits on the panel's inner side; the content still reads left to right.
    if (root.edge() == SidebarEdge::left)
        m_scroller->setLayoutDirection(Qt::RightToLeft);
    m_list = new SidebarModuleList(root, registry);
    m_list->setLayoutDirection(Qt::LeftToRight);
    m_scroller->setWidget(m_list);
    // The list made its cards before it came under the panel: they restyle for its text size.
    SidebarEnvironment::announceChange(m_list);
    m_stack->addWidget(m_scroller);
    sidebarScrollViewChrome(m_scroller, false, true);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->store(root.store(), {SidebarStoreField::IsDemoModeEnabled, SidebarStoreField::IsCodexFrontmost})
        .fields(&root, &SidebarRootState::changed,
                SidebarRootFields{SidebarRootField::SelectedSidebarView, SidebarRootField::TmuxIntegrationStatus,
                                  SidebarRootField::HasLoadedTmuxIntegrationStatus});
    observation->refreshNow();
}

bool SidebarVerticalContent::showsSetupScreen() const
{
    return m_stack->currentWidget() == m_setupScreen;
}

void SidebarVerticalContent::refresh()
{
    m_stack->setCurrentWidget(m_root.shouldShowTmuxSetupScreen() ? m_setupScreen : static_cast<QWidget *>(m_scroller));
}

} // namespace qm
