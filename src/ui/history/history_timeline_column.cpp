/*
 * Connects the window model with the timeline's widgets in both directions. Clicks, arrow steps
 * and the footer's button call into the model, and its changed() signal comes back to
 * modelChanged(), which either rebuilds the rows or only repaints them, depending on the fields.
 * Theme changes arrive separately through restyle(). Both paths run refreshContent(), which
 * chooses between list and empty state and updates the footer. The selection is read from the
 * model each time and never stored here.
 */
#include "ui/history/history_timeline_column.h"

#include "ui/history/history_empty_state.h"
#include "ui/history/history_result_limit_footer.h"
#include "ui/history/history_timeline_delegate.h"
#include "ui/history/history_timeline_header.h"
#include "ui/history/history_timeline_list_model.h"
#include "ui/history/history_timeline_list_view.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"

#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

using Field = HistoryWindowModel::Field;

// A change in one of these can alter which rows exist or what they contain, so it leads to a full
// rebuild.
constexpr HistoryWindowModel::Fields listFields = HistoryWindowModel::Fields(
    quint32(Field::dayGroups) | quint32(Field::actionDayGroups) | quint32(Field::timelineMode) |
    quint32(Field::entries) | quint32(Field::actionEvents));
// These leave the row list as it is and need a repaint; the two project fields also discard the
// measured heights.
constexpr HistoryWindowModel::Fields highlightFields =
    HistoryWindowModel::Fields(quint32(Field::selectedEntryID) | quint32(Field::selectedActionID) |
                               quint32(Field::selectedProjectID) | quint32(Field::projectSummaries));

} // namespace

// The base class is initialised first, so it reads context.theme before the move. The members
// after m_context must use that member, not the moved-from parameter, and m_rows has to be
// declared before m_delegate, which takes a reference to it.
HistoryTimelineColumn::HistoryTimelineColumn(HistoryViewContext context, QWidget *parent)
    : HistoryPaneBackground(0.04, context.theme, parent), m_context(std::move(context)),
      m_header(new HistoryTimelineHeader(m_context, this)), m_stack(new QStackedWidget(this)),
      m_list(new HistoryTimelineListView(m_stack)), m_rows(new HistoryTimelineListModel(m_context.model, this)),
      m_delegate(new HistoryTimelineDelegate(m_context, *m_rows, m_list)),
      m_emptyState(new HistoryEmptyState(m_context.theme, m_stack)),
      m_footer(new HistoryResultLimitFooter(m_context.theme, this)),
      m_themeRefresh(new CoalescedRefresh([this] { restyle(); }, this))
{
    setObjectName(QStringLiteral("HistoryTimelineColumn"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *headerBox = new QVBoxLayout;
    headerBox->setContentsMargins(16, 16, 16, 12);
    headerBox->addWidget(m_header);
    layout->addLayout(headerBox);
    layout->addWidget(m_stack, 1);
    auto *footerBox = new QVBoxLayout;
    footerBox->setContentsMargins(16, 8, 16, 16);
    footerBox->addWidget(m_footer);
    layout->addLayout(footerBox);

    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_delegate);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_emptyState);
    sidebarScrollViewChrome(m_list, false, true);

    connect(m_list, &QAbstractItemView::clicked, this, &HistoryTimelineColumn::rowClicked);
    // The step moves the selection of the list on show. The list is not scrolled here; that
    // happens when the model reports the new selection to modelChanged().
    connect(m_list, &HistoryTimelineListView::stepRequested, this, [this](int step) {
        if (m_context.model.timelineMode() == HistoryTimelineMode::actions)
            m_context.model.moveActionSelection(step);
        else
            m_context.model.moveFocusSelection(step);
    });
    connect(m_footer, &HistoryResultLimitFooter::loadMoreClicked, this,
            [this] { m_context.model.loadMore(m_context.now()); });
    connect(&m_context.model, &HistoryWindowModel::changed, this, &HistoryTimelineColumn::modelChanged);
    m_themeRefresh->followTheme(m_context.theme);
    // changed() reports only later changes, so the state the model already has is shown here.
    refreshContent();
}

void HistoryTimelineColumn::modelChanged(HistoryWindowModel::Fields fields)
{
    if (fields & listFields) {
        // Heights are cached by row number, so they have to go before the rebuild makes the view
        // ask for sizes; otherwise a new row 3 could get the height of the old one.
        m_delegate->invalidate();
        m_rows->rebuild();
    } else if (fields & highlightFields) {
        // Rows are measured and drawn with the project scope as an input, so a project change
        // discards the cached heights, while a plain selection change keeps them.
        if (fields & (HistoryWindowModel::Fields(Field::selectedProjectID) | Field::projectSummaries))
            m_delegate->invalidate();
        // The delegate paints the selection from the model, not from the view's selection, so the
        // view has no reason of its own to repaint.
        m_list->viewport()->update();
    }
    refreshContent();
    // This comes after the rebuild so that the selected id is looked up among the new rows. Only
    // the selection of the current mode counts: in actions mode a change of the selected entry
    // alone does not scroll.
    const bool actions = m_context.model.timelineMode() == HistoryTimelineMode::actions;
    if (fields & (actions ? Field::selectedActionID : Field::selectedEntryID))
        scrollToSelection();
}

void HistoryTimelineColumn::refreshContent()
{
    const HistoryWindowModel &model = m_context.model;
    m_header->refresh();
    const bool actions = model.timelineMode() == HistoryTimelineMode::actions;
    const bool empty = actions ? model.actionEvents().isEmpty() : model.entries().isEmpty();
    if (empty) {
        // Trimming makes a search of spaces alone count as no search, which gives the general
        // message.
        if (!model.searchQuery().trimmed().isEmpty())
            m_emptyState->setContent(
                QStringLiteral("magnifyingglass"), QStringLiteral("No matches"),
                QStringLiteral("No history matches your search. Try a different term or clear the search."));
        else
            m_emptyState->setContent(
                QStringLiteral("tray"), QStringLiteral("No history for this view"),
                QStringLiteral("Try widening the range, re-enabling a source filter, or clearing the project filter."));
    }
    // The cast gives both branches the common type QWidget pointer, which the compiler cannot find
    // from two sibling classes.
    m_stack->setCurrentWidget(empty ? static_cast<QWidget *>(m_emptyState) : m_list);
    // An empty list hides the footer even if the model has a limit line.
    const std::optional<QString> limit = empty ? std::nullopt : model.resultLimitLine();
    m_footer->setVisible(limit.has_value());
    if (limit)
        m_footer->setContent(*limit, model.hasMoreEntries());
}

void HistoryTimelineColumn::restyle()
{
    // The cached style and heights must be gone before the view lays its items out again, or the
    // rows would keep the sizes of the old fonts.
    m_delegate->invalidate();
    m_list->doItemsLayout();
    m_emptyState->refresh();
    m_footer->refresh();
    refreshContent();
}

void HistoryTimelineColumn::rowClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    HistoryWindowModel &model = m_context.model;
    // A row that yields neither an entry nor an action changes nothing when clicked.
    if (const HistoryTimelineEntry *entry = m_rows->entry(index.row())) {
        model.setSelectedEntryID(entry->id);
    } else if (const HistoryActionEvent *action = m_rows->action(index.row())) {
        // The parent's id is copied first, because selecting the action may emit changed() and
        // rebuild data that the pointer refers to.
        const QString parent = action->parentEntryID;
        model.setSelectedActionID(action->id);
        model.setSelectedEntryID(parent);
    }
}

void HistoryTimelineColumn::scrollToSelection()
{
    const HistoryWindowModel &model = m_context.model;
    const bool actions = model.timelineMode() == HistoryTimelineMode::actions;
    const std::optional<QString> &id = actions ? model.selectedActionID() : model.selectedEntryID();
    if (!id)
        return;
    const int row = m_rows->rowOf(*id);
    // The selected item may have no row in the current list, which shows as a negative number; the
    // scroll position then stays where it is.
    if (row >= 0)
        m_list->scrollTo(m_rows->index(row), QAbstractItemView::PositionAtCenter);
}

} // namespace qm
