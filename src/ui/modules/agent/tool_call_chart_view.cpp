/*
 * Draws tool counts as rows of name, bar and number, rebuilding all rows whenever a different
 * chart is set. Each row is a child widget that owns its three parts, while the row list holds
 * plain pointers to them. Those pointers are valid only until the next rebuild.
 */
#include "ui/modules/agent/tool_call_chart_view.h"

#include "ui/kit/magnitude_bar.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

ToolCallChartView::ToolCallChartView(const ThemeManager &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("toolCallChart"));
    setAccessibleName(QStringLiteral("Most used tools"));
    m_layout->setContentsMargins(4, 0, 4, 2);
    m_layout->setSpacing(3);
}

void ToolCallChartView::setChart(const ToolCallChart &chart)
{
    // An equal chart is skipped only if rows exist exactly when it should be shown.
    if (chart == m_chart && !m_rows.isEmpty() == chart.isShown())
        return;
    m_chart = chart;
    // Deleting the line widget also deletes its labels, bar and layout and takes it out of the
    // outer layout. The stored pointers dangle until the clear below.
    for (const BarRow &row : std::as_const(m_rows))
        delete row.name->parentWidget();
    m_rows.clear();
    for (const ToolNameGroup &group : chart.bars) {
        auto *line = new QWidget(this);
        line->setObjectName(QStringLiteral("toolCallChartRow"));
        line->setAccessibleName(group.name + QStringLiteral(", ") + QString::number(group.count));
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto *name = new SingleLineLabel(group.name, line);
        name->setObjectName(QStringLiteral("toolCallChartName"));
        // The fixed name width makes every bar start at the same x.
        name->setFixedWidth(nameWidth);
        setSidebarFont(name, SidebarFontStyle::mono(9, QFont::Medium), m_theme);
        setSidebarTextColor(name, ThemeColor{ThemeColorRole::text2}, m_theme);
        auto *bar = new MagnitudeBar(chart.fraction(group), m_theme, line);
        auto *count = new SingleLineLabel(QString::number(group.count), line);
        count->setObjectName(QStringLiteral("toolCallChartCount"));
        count->setMinimumWidth(countMinimumWidth);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setSidebarFont(count, SidebarFontStyle::mono(9, QFont::DemiBold), m_theme);
        setSidebarTextColor(count, ThemeColor{ThemeColorRole::green}, m_theme);
        layout->addWidget(name);
        // Stretch 1 gives the bar the width left over by the name and count.
        layout->addWidget(bar, 1, Qt::AlignVCenter);
        layout->addWidget(count);
        m_layout->addWidget(line);
        // A child created under an already visible parent stays hidden until it is shown.
        line->show();
        m_rows.append({name, bar, count});
    }
    setVisible(chart.isShown());
}

} // namespace qm
