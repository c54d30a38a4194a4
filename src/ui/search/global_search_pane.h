#pragma once

// GlobalSearchPane: the sidebar's search over the focused project's loaded context and
// its docs and config files. A header ("Back", the title, the field), a thin separator,
// then the hints while the query is blank or the result sections with their count.
// A click on a result that opens something, or Return (the first such result), hands
// the selection to `onSelect`; "Back" calls `onClose`. The host decides what follows;
// the pane neither clears its query nor closes itself.
//
// Shown, it puts the caret in the field and queues the repository search for its query;
// hidden, it drops that search. It fills the space its host gives it.

#include "search/global_search_model.h"
#include "search/global_search_selection.h"

#include <QtWidgets/QWidget>
#include <functional>

QT_BEGIN_NAMESPACE
class QStackedWidget;
QT_END_NAMESPACE

namespace qm {

class GlobalSearchEmptyState;
class GlobalSearchPaneHeader;
class GlobalSearchResultsList;
class SidebarStore;
class ThemeManager;

class GlobalSearchPane : public QWidget {
    Q_OBJECT
public:
    using SelectHandler = std::function<void(const GlobalSearchSelection &selection)>;
    using CloseHandler = std::function<void()>;

    GlobalSearchPane(SidebarStore &store, SelectHandler onSelect, CloseHandler onClose, const ThemeManager &theme,
                     QWidget *parent = nullptr);
    GlobalSearchPane(SidebarStore &store, SelectHandler onSelect, CloseHandler onClose, QWidget *parent = nullptr);

    const GlobalSearchModel &model() const { return m_model; }
    GlobalSearchPaneHeader *header() const { return m_header; }
    GlobalSearchEmptyState *emptyState() const { return m_emptyState; }
    GlobalSearchResultsList *results() const { return m_results; }
    // Whether the results (not the hints) are shown.
    bool showsResults() const;

    // As tall as the host lets it be, whatever the width: the body scrolls or leaves
    // room below.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void restyle();
    void submit();

    const ThemeManager &m_theme;
    GlobalSearchModel m_model;
    SelectHandler m_onSelect;
    CloseHandler m_onClose;
    GlobalSearchPaneHeader *m_header;
    QStackedWidget *m_body;
    GlobalSearchEmptyState *m_emptyState;
    GlobalSearchResultsList *m_results;
};

} // namespace qm
