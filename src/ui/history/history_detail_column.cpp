/*
 * Keeps a scroll area filled with a widget tree that refresh() builds from the model's present
 * selection. Model changes reach refresh() directly when they touch one of the fields in
 * shownFields, theme changes through m_themeRefresh. Nothing is updated in place: a refresh
 * replaces the whole tree, so pointers into the old one, including what content() returned, end
 * with it.
 */
#include "ui/history/history_detail_column.h"

#include "ui/history/history_details.h"
#include "ui/history/history_empty_state.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

using Field = HistoryWindowModel::Field;

// A model change outside this mask rebuilds nothing, so a field that refresh() starts to read has
// to be added here or the column goes stale.
constexpr HistoryWindowModel::Fields shownFields = HistoryWindowModel::Fields(
    quint32(Field::timelineMode) | quint32(Field::selectedEntryID) | quint32(Field::selectedActionID) |
    quint32(Field::entries) | quint32(Field::actionEvents));

} // namespace

// The base class is built before the members, so it reads context.theme before context is moved
// from.
HistoryDetailColumn::HistoryDetailColumn(HistoryViewContext context, QWidget *parent)
    : HistoryPaneBackground(0.08, context.theme, parent), m_context(std::move(context)),
      m_scrollArea(new QScrollArea(this)), m_themeRefresh(new CoalescedRefresh([this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("HistoryDetailColumn"));
    setAccessibleName(QStringLiteral("Details"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scrollArea);
    sidebarScrollViewChrome(m_scrollArea, false, true);
    m_themeRefresh->followTheme(m_context.theme);
    connect(&m_context.model, &HistoryWindowModel::changed, this, [this](HistoryWindowModel::Fields fields) {
        if (fields & shownFields)
            refresh();
    });
    refresh();
}

QWidget *HistoryDetailColumn::content() const
{
    return m_scrollArea->widget();
}

QWidget *HistoryDetailColumn::emptyState() const
{
    const bool actions = m_context.model.timelineMode() == HistoryTimelineMode::actions;
    auto *state = new HistoryEmptyState(m_context.theme);
    state->setMinimumHeight(420);
    if (actions)
        state->setContent(QStringLiteral("sidebar.right"), QStringLiteral("Select an action"),
                          QStringLiteral("Pick an action from the timeline to inspect event detail and the related "
                                         "focus context."));
    else
        state->setContent(QStringLiteral("sidebar.right"), QStringLiteral("Select a focus span"),
                          QStringLiteral("Pick an item from the timeline to inspect commits, files, tools, todos, "
                                         "and process changes."));
    return state;
}

void HistoryDetailColumn::refresh()
{
    const HistoryWindowModel &model = m_context.model;
    QWidget *content = nullptr;
    if (model.timelineMode() == HistoryTimelineMode::actions) {
        if (const auto action = model.selectedAction())
            content = HistoryDetails::action(*action, m_context.theme);
    }
    // Also reached in the actions mode with no action selected: a selected span is then shown
    // ahead of the hint.
    if (!content) {
        if (const auto entry = model.selectedEntry())
            content = HistoryDetails::span(*entry, m_context.now(), m_context.theme);
    }
    if (!content)
        content = emptyState();
    content->setAutoFillBackground(false);
    // The scroll area takes ownership of the parentless content and deletes the widget it held
    // before.
    m_scrollArea->setWidget(content);
}

} // namespace qm
