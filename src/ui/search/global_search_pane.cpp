/*
 * Joins the search field, the model and the two body pages into one pane. Typed text goes to the
 * model as its query, the model's change signal leads to refresh(), and refresh() chooses between
 * the hints and the results. Choices leave through the two handlers, either of which may be empty.
 * The repository search runs only on behalf of a visible pane: showing queues it and hiding
 * cancels it.
 */
#include "ui/search/global_search_pane.h"

#include "ui/kit/coalesced_refresh.h"
#include "ui/kit/view_observation.h"
#include "ui/search/global_search_back_button.h"
#include "ui/search/global_search_empty_state.h"
#include "ui/search/global_search_field.h"
#include "ui/search/global_search_pane_header.h"
#include "ui/search/global_search_pane_model.h"
#include "ui/search/global_search_results_list.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// Used for both the gap in the layout and the painted line, which have to agree.
constexpr int kSeparatorHeight = 1;
constexpr double kSeparatorOpacity = 0.4;

} // namespace

GlobalSearchPane::GlobalSearchPane(SidebarStore &store, SelectHandler onSelect, CloseHandler onClose,
                                   QWidget *parent)
    : GlobalSearchPane(store, std::move(onSelect), std::move(onClose), ThemeManager::shared(), parent)
{
}

// The pages take m_body as their parent, so m_body has to stay declared before them in the class:
// members are initialised in that order.
GlobalSearchPane::GlobalSearchPane(SidebarStore &store, SelectHandler onSelect, CloseHandler onClose,
                                   const ThemeManager &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_model(store), m_onSelect(std::move(onSelect)), m_onClose(std::move(onClose)),
      m_header(new GlobalSearchPaneHeader(theme, this)), m_body(new QStackedWidget(this)),
      m_emptyState(new GlobalSearchEmptyState(theme, m_body)), m_results(new GlobalSearchResultsList(theme, m_body))
{
    setObjectName(QStringLiteral("globalSearchPane"));
    setAccessibleName(GlobalSearchPaneText::title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    // The separator is painted in this gap.
    layout->addSpacing(kSeparatorHeight);
    layout->addWidget(m_body, 1);
    m_body->addWidget(m_emptyState);
    m_body->addWidget(m_results);

    GlobalSearchField *field = m_header->field();
    connect(field, &GlobalSearchField::textChanged, &m_model, &GlobalSearchModel::setQuery);
    connect(field, &GlobalSearchField::submitted, this, &GlobalSearchPane::submit);
    connect(m_header->backButton(), &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so each handler is tested before use.
        if (m_onClose)
            m_onClose();
    });
    connect(m_results, &GlobalSearchResultsList::resultChosen, this, [this](const GlobalSearchSelection &selection) {
        if (m_onSelect)
            m_onSelect(selection);
    });

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->signal(&m_model, &GlobalSearchModel::changed);
    observation->refreshNow();
    auto *styling = new CoalescedRefresh([this] { restyle(); }, this);
    styling->followTheme(theme);
}

bool GlobalSearchPane::showsResults() const
{
    return m_body->currentWidget() == m_results;
}

QSize GlobalSearchPane::sizeHint() const
{
    // The huge height makes a layout offer all the room it has; the width still comes from the
    // child widgets.
    return QSize(QWidget::sizeHint().width(), QWIDGETSIZE_MAX);
}

void GlobalSearchPane::refresh()
{
    // The sections are derived once per redraw and drawn from that one derivation.
    const QList<SearchSection> sections = m_model.sections();
    GlobalSearchPaneContent content =
        GlobalSearchPaneContent::make(m_model.query(), sections, m_model.isSearchingRepo());
    if (content.showsEmptyState) {
        m_body->setCurrentWidget(m_emptyState);
        // Empties the hidden list too, so results of the last query do not linger behind the
        // hints.
        m_results->setContent({}, {});
        return;
    }
    // The list is filled before its page is raised, so old results are not shown first. content is
    // moved from here and must not be read afterwards.
    m_results->setContent(std::move(content), sections);
    m_body->setCurrentWidget(m_results);
}

void GlobalSearchPane::restyle()
{
    m_header->restyle();
    m_emptyState->restyle();
    m_results->restyle();
    update();
}

void GlobalSearchPane::submit()
{
    // With no result that can be opened, Return does nothing.
    const std::optional<GlobalSearchSelection> selection = m_model.firstSelectableResult();
    if (selection && m_onSelect)
        m_onSelect(*selection);
}

void GlobalSearchPane::paintEvent(QPaintEvent *)
{
    const ThemeDefinition &theme = m_theme.current();
    QPainter painter(this);
    painter.fillRect(rect(), theme.background);
    QColor separator = theme.borderStrong;
    // Scales the theme colour's own alpha instead of replacing it: 0.5 becomes 0.2.
    separator.setAlphaF(separator.alphaF() * kSeparatorOpacity);
    // QRect::bottom() is the last row inside the header: for a header 60 high at the top it is 59,
    // so the line goes on row 60, the gap left by the layout.
    painter.fillRect(QRect(0, m_header->geometry().bottom() + 1, width(), kSeparatorHeight), separator);
}

void GlobalSearchPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_header->field()->lineEdit()->setFocus(Qt::OtherFocusReason);
    // The query outlives hiding but its search does not, since hideEvent() cancels it, so it has
    // to be queued again.
    m_model.queueRepoSearch(m_model.query());
}

void GlobalSearchPane::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model.cancelRepoSearch();
}

} // namespace qm
