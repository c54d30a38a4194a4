#pragma once

// Draws the Agent Config card's rows from their lines of cells (agent_config_rows.h):
// leading cells, the main text, a flexible gap and the trailing cells, 6 apart, texts on
// one baseline.

#include "ui/kit/sidebar_row_list_view.h"
#include "ui/modules/agent/agent_config_rows.h"

#include <QtGui/QFont>

namespace qm {

class AgentConfigRowPainter : public SidebarRowPainter {
public:
    static constexpr int spacing = 6;
    static constexpr int leadingSymbolFrame = 12;

    void setLines(QList<ConfigRowLine> lines) { m_lines = std::move(lines); }
    const QList<ConfigRowLine> &lines() const { return m_lines; }

    void restyle(const QWidget *context, const ThemeManager &theme) override;
    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &painter, const QRect &rect, int row) const override;

private:
    QFont font(const SidebarFontStyle &style) const;
    double naturalWidth(const ConfigRowCell &cell, bool leading) const;

    QList<ConfigRowLine> m_lines;
    const QWidget *m_context = nullptr;
    const ThemeManager *m_theme = nullptr;
    mutable QList<std::pair<SidebarFontStyle, QFont>> m_fonts;
};

} // namespace qm
