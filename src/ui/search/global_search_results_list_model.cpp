/*
 * Keeps the pane's content and its sections side by side and answers the view by row number. Rows
 * point into the sections by position, so the two are replaced together inside one reset. An
 * update that leaves rows and sections equal avoids the reset, which spares the view's scroll
 * position, the pressed row and the measured heights.
 */
#include "ui/search/global_search_results_list_model.h"

namespace qm {

using Kind = GlobalSearchPaneRow::Kind;

void GlobalSearchResultsListModel::setContent(GlobalSearchPaneContent content, QList<SearchSection> sections)
{
    // The count text follows the sections; only the progress may differ then.
    if (content.rows == m_content.rows && content.noMatchText == m_content.noMatchText && sections == m_sections) {
        // The sections are equal here and stay as they are. When a search ends without new
        // results, for example, only showsProgress differs and row 0 alone is announced as
        // changed.
        m_content = std::move(content);
        // The empty state has no rows, so there is no index 0 to announce.
        if (!m_content.rows.isEmpty())
            emit dataChanged(index(0), index(0));
        return;
    }
    beginResetModel();
    m_content = std::move(content);
    m_sections = std::move(sections);
    endResetModel();
}

// The pointer leads into m_sections and holds only until setContent() replaces them.
const SearchResult *GlobalSearchResultsListModel::result(int row) const
{
    if (row < 0 || row >= m_content.rows.size())
        return nullptr;
    const GlobalSearchPaneRow &entry = m_content.rows[row];
    if (entry.kind != Kind::result)
        return nullptr;
    return &m_sections[entry.section].results[entry.result];
}

bool GlobalSearchResultsListModel::isSelectable(int row) const
{
    const SearchResult *found = result(row);
    return found && found->selection.has_value();
}

int GlobalSearchResultsListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_content.rows.size());
}

QVariant GlobalSearchResultsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const GlobalSearchPaneRow &entry = m_content.rows[index.row()];
    switch (entry.kind) {
    case Kind::countLine:
        return m_content.showsProgress ? m_content.countText + QStringLiteral(", ") + GlobalSearchPaneText::searchingRepo
                                       : m_content.countText;
    case Kind::sectionHeader: {
        const SearchSection &shown = m_sections[entry.section];
        // A section titled "Files" with three results reads "Files, 3".
        return shown.title + QStringLiteral(", ") + QString::number(shown.results.size());
    }
    case Kind::result: {
        const SearchResult &shown = *result(index.row());
        QStringList parts{shown.title};
        // Missing and empty lines are left out, so title "a" with no subtitle and detail "b" reads
        // "a, b" without a doubled comma.
        for (const std::optional<QString> &line : {shown.subtitle, shown.detail}) {
            if (line && !line->isEmpty())
                parts.append(*line);
        }
        return parts.join(QStringLiteral(", "));
    }
    case Kind::noMatch:
        return m_content.noMatchText;
    }
    return {};
}

Qt::ItemFlags GlobalSearchResultsListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only rows that open something take part in hover and clicks.
    return isSelectable(index.row()) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace qm
