#pragma once

// The Tool Calls card's chart of its most used tools: one row per tool with its name,
// a bar as long as its share of the most used tool's count, and the count.

#include "ui/modules/agent/tool_call_timeline_model.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class MagnitudeBar;
class SingleLineLabel;
class ThemeManager;

class ToolCallChartView : public QWidget {
    Q_OBJECT
public:
    static constexpr int nameWidth = 72;
    static constexpr int countMinimumWidth = 16;

    explicit ToolCallChartView(const ThemeManager &theme, QWidget *parent = nullptr);

    void setChart(const ToolCallChart &chart);
    const ToolCallChart &chart() const { return m_chart; }

    struct BarRow {
        SingleLineLabel *name;
        MagnitudeBar *bar;
        SingleLineLabel *count;
    };
    const QList<BarRow> &rows() const { return m_rows; }

private:
    const ThemeManager &m_theme;
    QVBoxLayout *m_layout;
    ToolCallChart m_chart;
    QList<BarRow> m_rows;
};

} // namespace qm
