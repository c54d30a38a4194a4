/*
 * Draws text wrapped to a limited number of lines, with a set gap between them, and reports a
 * height that follows from its width. Measuring and painting use the same font, gap and line
 * limit, so the reported height matches what is drawn. Font and gap are looked up through this
 * widget and kept; updateFont refreshes them and asks for a new layout and a repaint when either
 * differs.
 */
#include "ui/kit/line_limited_text.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/spaced_lines.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <cmath>

namespace qm {

LineLimitedText::LineLimitedText(const SidebarFontStyle &font, ThemeColor color, int maxLines,
                                 const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_style(font), m_color(color), m_maxLines(std::max(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would go by sizeHint and not ask for heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    updateFont();
}

void LineLimitedText::setText(const QString &text)
{
    // Comes before the early return, so a changed font is picked up even when the text is the
    // same.
    updateFont();
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void LineLimitedText::updateFont()
{
    const QFont font = sidebarFont(m_style, this, m_manager);
    const double gap = sidebarLineSpacing(this);
    if (font == m_font && gap == m_gap)
        return;
    m_font = font;
    m_gap = gap;
    updateGeometry();
    update();
}

QString LineLimitedText::displayedText() const
{
    return elidedToLines(m_text, m_font, width(), m_maxLines);
}

int LineLimitedText::lineCount(int width) const
{
    if (m_text.isEmpty())
        return 0;
    QTextLayout layout(m_text, m_font);
    layOutSpacedLines(layout, {double(width), m_gap, m_maxLines});
    return layout.lineCount();
}

int LineLimitedText::heightForWidth(int width) const
{
    return int(std::ceil(spacedLinesHeight(lineCount(width), m_font, m_gap)));
}

QSize LineLimitedText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // The preferred width is the whole text on one line; a narrower place makes it wrap.
    const int width = int(std::ceil(metrics.horizontalAdvance(m_text)));
    return QSize(width, m_text.isEmpty() ? 0 : int(std::ceil(metrics.lineSpacing())));
}

QSize LineLimitedText::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

bool LineLimitedText::event(QEvent *event)
{
    // Both lookups in updateFont take this widget, so their results may differ under a new parent.
    if (event->type() == SidebarEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        updateFont();
    return QWidget::event(event);
}

void LineLimitedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color.resolved(m_manager.current()));
    // Wrapped as lineCount and elidedToLines wrap it.
    QTextLayout layout(displayedText(), m_font);
    layOutSpacedLines(layout, {double(width()), m_gap, m_maxLines});
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace qm
