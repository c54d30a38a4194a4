#pragma once

// Draws the Agent Todo card's items: a check mark or an empty circle, then the text on
// at most two lines (the sidebar's line spacing apart), struck through and faint once
// completed. Items stand the theme's line spacing plus 4 apart: each but the last
// carries the gap below it.

#include "ui/kit/sidebar_row_list_view.h"
#include "ui/modules/agent/agent_todo_model.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

namespace qm {

class AgentTodoRowPainter : public SidebarRowPainter {
public:
    static constexpr int verticalInset = 2;
    static constexpr int symbolSize = 12;
    static constexpr int spacing = 6;
    static constexpr int lineLimit = 2;

    void setRows(QList<AgentTodoRow> rows) { m_rows = std::move(rows); }
    const QList<AgentTodoRow> &rows() const { return m_rows; }
    // The text as drawn at a row width: wrapped, cut after the second line.
    QString shownText(int row, int width) const;

    void restyle(const QWidget *context, const ThemeManager &theme) override;
    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &painter, const QRect &rect, int row) const override;

private:
    const QFont &font(int row) const;
    QRectF textRect(int row, int width) const;
    double gapBelow(int row) const;

    QList<AgentTodoRow> m_rows;
    double m_rowGap = 8;
    double m_lineGap = 2;
    QFont m_text;
    QFont m_struck;
    QColor m_text1;
    QColor m_text3;
    QColor m_green;
};

} // namespace qm
