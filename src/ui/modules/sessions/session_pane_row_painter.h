#pragma once

// Draws the Sessions card's pane rows: the agent's symbol, "work:2.1 · Claude Code",
// the folder with "focused 5 min. ago", what changed since the last focus (at most two
// lines), and "PIN" for the pinned pane; the focused or pinned row lies on the surface.
// Rows stand the theme's line spacing + 2 apart.

#include "ui/kit/sidebar_row_list_view.h"
#include "ui/modules/sessions/sessions_model.h"

#include <QtGui/QFont>

namespace qm {

class SessionPaneRowPainter : public SidebarRowPainter {
public:
    static constexpr double horizontalPadding = 8;
    static constexpr double verticalPadding = 6;
    static constexpr double symbolFrame = 10;
    static constexpr double spacing = 6;

    void setRows(QList<SessionPaneRowModel> rows) { m_rows = std::move(rows); }
    const QList<SessionPaneRowModel> &rows() const { return m_rows; }
    // The list's rows: keyed by position, so panes that share an id stay apart.
    QList<SidebarRowListView::Row> listRows() const;
    // A row's height without the gap under it.
    double boxHeight(int row, int width) const;

    void restyle(const QWidget *context, const ThemeManager &theme) override;
    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &painter, const QRect &rect, int row) const override;

private:
    double columnWidth(const SessionPaneRowModel &row, double width) const;
    double summaryHeight(const QString &text, double width) const;
    double columnHeight(const SessionPaneRowModel &row, double width) const;

    QList<SessionPaneRowModel> m_rows;
    const ThemeManager *m_theme = nullptr;
    QFont m_label;
    QFont m_dot;
    QFont m_agent;
    QFont m_line;
    QFont m_badge;
    double m_gap = 6;
    // Between the lines of the summary.
    double m_lineGap = 0;
};

} // namespace qm
