/*
 * Draws the commit list and keeps it in step with the store. refresh rebuilds the model, then
 * makes m_items match the model's items position by position, reusing a widget where its kind
 * still fits. Rows report the pointer and clicks to the hover controller, which writes the hovered
 * index to the root state; refreshHover reads it back and marks the row. It also runs at the end
 * of each refresh, because rows may have been made anew or given another line.
 */
#include "ui/modules/git_history/git_history_body.h"

#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/git_history/commit_hover_controller.h"
#include "ui/modules/git_history/git_history_rows.h"
#include "ui/modules/project_data_fields.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QDate>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

GitHistoryBody::GitHistoryBody(SidebarRootState &root, const QString &heightKey, CommitHoverController &hover,
                               std::function<Date()> now, QWidget *parent)
    : QWidget(parent), m_root(root), m_hover(hover), m_now(std::move(now))
{
    setObjectName(QStringLiteral("gitHistoryBody"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_empty = makeSidebarEmptyText(noGitHistoryText, root.theme(), this);
    m_empty->setContentsMargins(0, 1, 0, 1);
    layout->addWidget(m_empty);

    auto *items = new QWidget;
    items->setObjectName(QStringLiteral("gitHistoryRows"));
    m_itemsLayout = new QVBoxLayout(items);
    m_itemsLayout->setContentsMargins(0, 0, 0, 0);
    // Keeps a short list at the top instead of spreading its rows over the height.
    m_itemsLayout->setAlignment(Qt::AlignTop);
    ResizableModuleContentOptions options;
    options.defaultHeight = defaultHeight;
    options.minHeight = minHeight;
    options.maxHeight = maxHeight;
    m_list = resizableModuleContent(root, heightKey, options, items);
    m_list->setObjectName(QStringLiteral("gitHistoryList"));
    layout->addWidget(m_list);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    // The path of the project that owns the data is named along with the history, because what
    // refresh shows also depends on whose data it is.
    observation
        ->store(root.store(),
                withProjectDataOwner({SidebarStoreField::TmuxGitHistory}, SidebarStoreField::TmuxGitDataProjectPath))
        .theme(root.theme());
    observation->refreshNow();
    auto *hoverObservation = new ViewObservation(this, [this] { refreshHover(); });
    hoverObservation->fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::HoveredCommitIndex});
    hoverObservation->refreshNow();
}

GitHistoryCommitRow *GitHistoryBody::row(qint64 index) const
{
    for (QWidget *item : m_items) {
        auto *row = qobject_cast<GitHistoryCommitRow *>(item);
        if (row && row->index() == index)
            return row;
    }
    return nullptr;
}

void GitHistoryBody::refresh()
{
    // The year is read again each time: a history seen across New Year changes its dates.
    // While the history belongs to another project than the current one the card shows
    // nothing: neither that project's commits nor the claim that there are none.
    const SidebarStore &store = m_root.store();
    const bool awaiting = store.gitDataReadiness() != ProjectDataReadiness::ready;
    // A named empty list lets the choice below yield a reference; a temporary would make it
    // produce a copy.
    static const QStringList none;
    const QStringList &history = awaiting ? none : store.tmuxProject().tmuxGitHistory;
    const Date now = m_now ? m_now() : Date::now();
    m_model = gitHistoryModel(history, now.toDateTime().toLocalTime().date().year());
    // While data is awaited both the text and the list are hidden.
    m_empty->setVisible(m_model.isEmpty() && !awaiting);
    m_list->setVisible(!m_model.isEmpty());
    // The sum is cut to whole pixels: a line spacing of 2.5 gives 3.
    m_itemsLayout->setSpacing(int(m_root.theme().settings().lineSpacing + 1));

    for (qsizetype i = 0; i < m_model.items.size(); ++i) {
        const GitHistoryItem &item = m_model.items[i];
        const bool header = item.kind == GitHistoryItem::Kind::dayHeader;
        // Items are day headers or commit rows, so a widget that fails the header cast is a row.
        // With header, row, row on screen and header, row, header, row wanted, the first two stay,
        // the third is replaced and a fourth is added.
        const bool reusable = i < m_items.size() && (qobject_cast<GitHistoryDayHeader *>(m_items[i]) != nullptr) == header;
        if (!reusable) {
            // Deleting a widget also takes it out of its layout, so the list and the layout stay
            // aligned for the insertion at the same position.
            if (i < m_items.size())
                delete m_items.takeAt(i);
            QWidget *made = makeItem(item);
            m_items.insert(i, made);
            m_itemsLayout->insertWidget(int(i), made);
        }
        updateItem(m_items[i], item);
    }
    // What remains past the model's end is surplus from a longer history.
    while (m_items.size() > m_model.items.size())
        delete m_items.takeLast();
    refreshHover();
    // Emitted last, so a receiver that calls row() sees the finished list.
    emit rowsChanged();
}

// Makes the widget without a parent or content: the layout insertion in refresh gives it a parent
// and updateItem fills it.
QWidget *GitHistoryBody::makeItem(const GitHistoryItem &item)
{
    if (item.kind == GitHistoryItem::Kind::dayHeader)
        return new GitHistoryDayHeader(m_root.theme());
    auto *row = new GitHistoryCommitRow(m_root.theme());
    connect(row, &GitHistoryCommitRow::pointerEntered, &m_hover, &CommitHoverController::pointerEntered);
    connect(row, &GitHistoryCommitRow::pointerLeft, &m_hover, &CommitHoverController::pointerLeft);
    // The index is read at the click, because a reused row may stand for another line by then.
    connect(row, &QAbstractButton::clicked, this, [this, row] { m_hover.clicked(row->index()); });
    return row;
}

void GitHistoryBody::updateItem(QWidget *widget, const GitHistoryItem &item)
{
    if (auto *header = qobject_cast<GitHistoryDayHeader *>(widget)) {
        header->setHeader(item.label, item.count, item.isFirst);
        return;
    }
    // The cast holds because refresh has replaced any widget of the wrong kind. item.index points
    // into the parsed lines of the same model, so m_model must be set first.
    static_cast<GitHistoryCommitRow *>(widget)->setLine(item.index, m_model.parsed[item.index], item.showsDate);
}

void GitHistoryBody::refreshHover()
{
    // With nothing hovered the empty value equals no index, so the rows all lose their mark.
    const std::optional<qint64> hovered = m_root.values().hoveredCommitIndex;
    for (QWidget *item : m_items) {
        if (auto *row = qobject_cast<GitHistoryCommitRow *>(item))
            row->setHovered(hovered == row->index());
    }
}

} // namespace qm
