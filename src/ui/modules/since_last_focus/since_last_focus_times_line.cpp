/*
 * Paints one line made of short text runs, each with its own colour and weight. setTimes rebuilds
 * the run list, sizeHint measures it and paintEvent draws it. Measuring and drawing both go
 * through runFont and gapWidth, so the reserved width matches what is painted. Colours are
 * resolved while painting, so a theme change needs only a repaint, whereas new times or a new font
 * also need a new size.
 */
#include "ui/modules/since_last_focus/since_last_focus_times_line.h"

#include "history/since_last_focus_texts.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

namespace qm {

SinceLastFocusTimesLine::SinceLastFocusTimesLine(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setSidebarFont(this, SidebarFontStyle::mono(9), manager);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SinceLastFocusTimesLine::setTimes(Date lastFocusedAt, std::optional<Date> currentFocusedAt, Date now)
{
    m_runs = {{QStringLiteral("Last"), ThemeColorRole::text3, true},
              {focusEventTimeText(lastFocusedAt, now), ThemeColorRole::text2, false}};
    // Without a current focus the line has two runs and one gap; with one it has five runs and
    // four gaps, the dot counting as a run.
    if (currentFocusedAt) {
        m_runs.append({QStringLiteral("\u00B7"), ThemeColorRole::text3, false});
        m_runs.append({QStringLiteral("Current"), ThemeColorRole::text3, true});
        m_runs.append({focusEventTimeText(*currentFocusedAt, now), ThemeColorRole::text2, false});
    }
    QStringList texts;
    for (const Run &run : std::as_const(m_runs))
        texts.append(run.text);
    setAccessibleName(texts.join(u' '));
    updateGeometry();
    update();
}

QFont SinceLastFocusTimesLine::runFont(const Run &run) const
{
    QFont font = this->font();
    if (run.medium)
        font.setWeight(QFont::Medium);
    return font;
}

double SinceLastFocusTimesLine::gapWidth() const
{
    return 2 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
}

QSize SinceLastFocusTimesLine::sizeHint() const
{
    double width = 0;
    // Starting from the plain font's height gives the line a height even before setTimes has added
    // runs.
    double height = QFontMetricsF(font()).height();
    for (const Run &run : m_runs) {
        const QFontMetricsF metrics(runFont(run));
        width += metrics.horizontalAdvance(run.text);
        height = std::max(height, metrics.height());
    }
    // Gaps lie only between runs. The test keeps an empty list from counting -1 gaps and giving a
    // negative width.
    if (m_runs.size() > 1)
        width += double(m_runs.size() - 1) * gapWidth();
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void SinceLastFocusTimesLine::paintEvent(QPaintEvent *)
{
    const ThemeDefinition &theme = m_manager.current();
    QPainter painter(this);
    // One baseline, taken from the plain font, serves medium and regular runs alike, so they stand
    // level.
    const double baseline = QFontMetricsF(font()).ascent();
    const double gap = gapWidth();
    double x = 0;
    for (const Run &run : std::as_const(m_runs)) {
        const QFont font = runFont(run);
        painter.setFont(font);
        painter.setPen(ThemeColor{run.color, 1}.resolved(theme));
        painter.drawText(QPointF(x, baseline), run.text);
        x += QFontMetricsF(font).horizontalAdvance(run.text) + gap;
    }
}

void SinceLastFocusTimesLine::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace qm
