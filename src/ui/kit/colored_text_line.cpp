/*
 * Measures and paints the runs with metrics of the same font, so paintEvent steps through the
 * widths that sizeHint added up. New content enters through setRuns, which renews the accessible
 * name, the layout and the picture. Colour roles are resolved at each paint, so a theme change
 * needs only a repaint.
 */
#include "ui/kit/colored_text_line.h"

#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <cmath>

namespace qm {

ColoredTextLine::ColoredTextLine(const SidebarFontStyle &font, double spacing, const ThemeManager &manager,
                                 QWidget *parent)
    : QWidget(parent), m_manager(manager), m_spacing(spacing)
{
    setObjectName(QStringLiteral("coloredTextLine"));
    setSidebarFont(this, font, manager);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void ColoredTextLine::setRuns(QList<Run> runs)
{
    // Equal runs cost no new layout or repaint.
    if (runs == m_runs)
        return;
    m_runs = std::move(runs);
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString ColoredTextLine::text() const
{
    QString joined;
    for (const Run &run : m_runs) {
        if (!joined.isEmpty() && m_spacing > 0)
            joined += u' ';
        joined += run.text;
    }
    return joined;
}

QSize ColoredTextLine::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double width = 0;
    for (const Run &run : m_runs)
        width += metrics.horizontalAdvance(run.text);
    if (m_runs.size() > 1)
        width += m_spacing * double(m_runs.size() - 1);
    const QMargins margins = contentsMargins();
    // Runs of 30.2 and 20.5 with spacing 4 make 54.7, rounded up to 55, plus one spare pixel: 56
    // before margins.
    return QSize(int(std::ceil(width)) + 1 + margins.left() + margins.right(),
                 int(std::ceil(metrics.height())) + margins.top() + margins.bottom());
}

QSize ColoredTextLine::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the line, which paintEvent then cuts.
    return QSize(0, sizeHint().height());
}

void ColoredTextLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const ThemeDefinition &theme = m_manager.current();
    const QRectF area(contentsRect());
    double x = area.left();
    for (const Run &run : m_runs) {
        // In an area 100 wide, a first run of 60 and spacing 4 leave 36 for the second.
        const double room = area.right() - x;
        if (room <= 0)
            break;
        // The run that no longer fits is cut; the ones after it are left out.
        const QString shown = elidedLine(run.text, font(), room);
        painter.setPen(run.color.resolved(theme));
        painter.drawText(QRectF(x, area.top(), room, area.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        if (shown != run.text)
            break;
        x += metrics.horizontalAdvance(run.text) + m_spacing;
    }
}

} // namespace qm
