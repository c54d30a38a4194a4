#pragma once

// The global search's result rows for a list view: the pane's content (count line,
// section headers, results or the no-match line) over the sections it was made from.
// Each row's display text is what assistive tools read.

#include "search/search_result.h"
#include "ui/search/global_search_pane_model.h"

#include <QtCore/QAbstractListModel>

namespace qm {

class GlobalSearchResultsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // New content; the same rows and texts over the same sections only repaint the
    // count line (the progress may have changed), other content starts the list over.
    void setContent(GlobalSearchPaneContent content, QList<SearchSection> sections);

    const GlobalSearchPaneContent &content() const { return m_content; }
    const GlobalSearchPaneRow &row(int row) const { return m_content.rows[row]; }
    const SearchSection &section(const GlobalSearchPaneRow &row) const { return m_sections[row.section]; }
    // Null for a row that is not a result.
    const SearchResult *result(int row) const;
    // Whether the row is a result that opens something.
    bool isSelectable(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    GlobalSearchPaneContent m_content;
    QList<SearchSection> m_sections;
};

} // namespace qm
