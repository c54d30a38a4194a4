/*
 * Lays out the Settings content as two columns and keeps the right one in step with the view
 * model. A click on a list row only sets the model's selected page; the model's `changed` signal
 * then leads to `showSelectedPage`, which marks the row, swaps in a newly built page and runs or
 * postpones its start-up task. `showEvent` makes up for a postponed one.
 */
#include "ui/settings/settings_view.h"

#include "ui/kit/coalesced_refresh.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/settings/settings_nav_row.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_pages.h"
#include "ui/settings/settings_view_model.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace qm {

// `m_model` is declared before `m_context` in the class and so is initialised first; the context
// takes `*m_model`, which would not exist yet in the reverse order.
SettingsView::SettingsView(SidebarStore &store, SidebarPanelController *panelController, SettingsServices services,
                           DesktopActions &desktop, SettingsPage initialPage, FocusHistoryStore *history,
                           QWidget *parent)
    : QWidget(parent), m_model(new SettingsViewModel(std::move(services), initialPage, this)),
      m_context{store, panelController, *m_model, desktop, history}
{
    setObjectName(QStringLiteral("SettingsView"));
    setAccessibleName(QStringLiteral("Settings"));
    setFixedSize(contentSize);
    m_columns = new QHBoxLayout(this);
    // Without margins or spacing, the 180 px list leaves 520 of the 700 px to the page.
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(0);
    buildPageList();
    connect(m_model, &SettingsViewModel::changed, this, [this](SettingsViewModel::Field field) {
        if (field == SettingsViewModel::Field::selectedPage)
            showSelectedPage();
    });
    auto *repaint = new CoalescedRefresh([this] { update(); }, this);
    repaint->followTheme(ThemeManager::shared());
    showSelectedPage();
}

SettingsView::~SettingsView() = default;

void SettingsView::buildPageList()
{
    m_pageList = new QScrollArea(this);
    m_pageList->setObjectName(QStringLiteral("SettingsPageList"));
    m_pageList->setAccessibleName(QStringLiteral("Settings Pages"));
    m_pageList->setFixedWidth(pageListWidth);
    m_pageList->setWidgetResizable(true);
    m_pageList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget;
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(8, 10, 8, 10);
    layout->setSpacing(2);
    for (SettingsPage page : allSettingsPages()) {
        auto *row = new SettingsNavRow(page, page == m_model->selectedPage(), rows);
        connect(row, &QAbstractButton::clicked, this, [this, page] { m_model->setSelectedPage(page); });
        layout->addWidget(row);
        m_navRows.append(row);
    }
    layout->addStretch(1);
    m_pageList->setWidget(rows);
    sidebarScrollViewChrome(m_pageList, false, true);
    m_columns->addWidget(m_pageList);
}

void SettingsView::showSelectedPage()
{
    const SettingsPage selected = m_model->selectedPage();
    for (SettingsNavRow *row : std::as_const(m_navRows))
        row->setSelected(row->page() == selected);
    SettingsPageScaffold *page = SettingsPages::build(selected, m_context);
    if (m_page) {
        // `replaceWidget` hands back the old page's layout item, which the caller must delete. The
        // old page itself stays a child of the view, so it is hidden at once, and deleted only
        // from the event loop, after any of its code still running has returned.
        delete m_columns->replaceWidget(m_page, page);
        m_page->deleteLater();
        m_page->hide();
    } else {
        m_columns->addWidget(page, 1);
    }
    m_page = page;
    // The page's task runs when it comes on screen: now, or when the view is shown.
    if (isVisible())
        SettingsPages::startUp(selected, m_context);
    else
        m_startUpPending = true;
}

void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_startUpPending)
        return;
    // Only a page built while the view is hidden sets this again, so hiding and showing the view
    // does not repeat the task. Several selections made while hidden leave one start-up, for the
    // last page.
    m_startUpPending = false;
    SettingsPages::startUp(m_model->selectedPage(), m_context);
}

void SettingsView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ThemeManager::shared().current().background);
}

} // namespace qm
