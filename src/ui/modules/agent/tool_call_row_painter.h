#pragma once

// Draws the Tool Calls card's rows: the agent's symbol, the tool's name with its status
// badge over the call's detail, and the time at the trailing end. Rows stand the
// theme's line spacing plus 4 apart: each row but the last carries the gap below it.

#include "models/agent_context_models.h"
#include "ui/kit/sidebar_row_list_view.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

namespace qm {

class ToolCallRowPainter : public SidebarRowPainter {
public:
    static constexpr int verticalInset = 2;
    static constexpr int horizontalInset = 4;
    static constexpr int symbolFrameWidth = 14;
    static constexpr int symbolSize = 10;
    static constexpr int spacing = 6;

    // The rows' calls and their time texts, in the same order.
    void setEntries(QList<ToolCallTimelineEntry> entries, QStringList times);
    const QList<ToolCallTimelineEntry> &entries() const { return m_entries; }

    void restyle(const QWidget *context, const ThemeManager &theme) override;
    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &painter, const QRect &rect, int row) const override;

    // The status badge's size for its word.
    QSizeF badgeSize(const QString &word) const;
    // The font of the tool's name, the row's title.
    const QFont &nameFont() const { return m_name; }

private:
    double firstLineHeight() const;
    double gapBelow(int row) const;

    QList<ToolCallTimelineEntry> m_entries;
    QStringList m_times;
    double m_rowGap = 8;
    QFont m_name;
    QFont m_detail;
    QFont m_time;
    QFont m_badge;
    QColor m_text1;
    QColor m_text3;
    const ThemeManager *m_theme = nullptr;
};

} // namespace qm
