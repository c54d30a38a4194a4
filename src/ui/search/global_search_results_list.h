#pragma once

// The global search's results as one list view whose rows a delegate paints: the count
// line (with a turning progress indicator while the repository search runs), each
// section's header and results, or the no-match line. Results that open something
// highlight under the pointer, draw at half opacity while pressed and are chosen with
// a click; the others are inert. The list takes no keyboard focus (the search field
// keeps it) and scrolls with the sidebar's scroller chrome.

#include "search/global_search_selection.h"
#include "search/search_result.h"
#include "ui/search/global_search_pane_model.h"

#include <QtCore/QTimer>
#include <QtWidgets/QListView>
#include <optional>

namespace qm {

class GlobalSearchResultsListModel;
class GlobalSearchRowDelegate;
class ThemeManager;

class GlobalSearchResultsList : public QListView {
    Q_OBJECT
public:
    static constexpr int progressStepMilliseconds = 100;

    explicit GlobalSearchResultsList(const ThemeManager &theme, QWidget *parent = nullptr);

    void setContent(GlobalSearchPaneContent content, QList<SearchSection> sections);
    const GlobalSearchResultsListModel &rows() const { return *m_rows; }
    // Fonts and heights again from the theme in force.
    void restyle();

    std::optional<int> pressedRow() const { return m_pressedRow; }
    int progressPhase() const { return m_progressPhase; }
    bool isProgressTurning() const { return m_progressTimer.isActive(); }

signals:
    void resultChosen(const GlobalSearchSelection &selection);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<int> selectableRowAt(const QPoint &position) const;
    void setPressedRow(std::optional<int> row);
    void updateProgressTimer();

    GlobalSearchResultsListModel *m_rows;
    GlobalSearchRowDelegate *m_delegate;
    std::optional<int> m_pressedRow;
    QTimer m_progressTimer;
    int m_progressPhase = 0;
};

} // namespace qm
