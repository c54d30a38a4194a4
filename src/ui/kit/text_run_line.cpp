/*
 * Lays out and paints a row of differently styled texts and gaps. setRuns stores the runs and
 * resolves their fonts into a list with the same indexes; every measurement relies on the two
 * lists matching. measures() turns runs and fonts into natural widths, layoutTextRuns() shares out
 * the widget's width, and place() adds vertical positions and elided texts. Painting,
 * displayedTexts() and runRect() each call place() afresh, so they agree on the current width
 * without a cached layout to invalidate.
 */
#include "ui/kit/text_run_line.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <cmath>

namespace qm {

TextRun TextRun::natural(const QString &text, const SidebarFontStyle &font, ThemeColor color)
{
    TextRun run;
    run.text = text;
    run.font = font;
    run.color = color;
    return run;
}

TextRun TextRun::cut(const QString &text, const SidebarFontStyle &font, ThemeColor color, Qt::TextElideMode elide)
{
    TextRun run = natural(text, font, color);
    run.shrinks = true;
    run.elide = elide;
    return run;
}

TextRun TextRun::gap(double minimumWidth)
{
    TextRun run;
    run.kind = Kind::gap;
    run.minimumWidth = minimumWidth;
    return run;
}

// Works on a copy, so the run it is called on can be reused without the badge.
TextRun TextRun::withBadge(const TextRunBadge &fill) const
{
    TextRun run = *this;
    run.badge = fill;
    return run;
}

QList<TextRunSlot> layoutTextRuns(const QList<TextRunMeasure> &runs, double width, double spacing)
{
    QList<TextRunSlot> placedRuns(runs.size());
    if (runs.isEmpty())
        return placedRuns;
    // Spacing lies between all neighbours, gaps included, so a gap between two texts also has
    // spacing on both sides.
    double fixed = spacing * double(runs.size() - 1);
    double shrinking = 0;
    int gaps = 0;
    for (const TextRunMeasure &run : runs) {
        if (run.kind == TextRun::Kind::gap) {
            ++gaps;
            fixed += run.naturalWidth;
        } else if (run.shrinks) {
            shrinking += run.naturalWidth;
        } else {
            fixed += run.naturalWidth;
        }
    }
    // When the fixed part alone exceeds the width, nothing is left: yielding texts drop to zero
    // width and the others run past the right edge.
    const double left = std::max(0.0, width - fixed);
    // Texts that give way are cut in proportion when they do not all fit.
    const double shrinkScale = shrinking > left && shrinking > 0 ? left / shrinking : 1;
    // For width 100 and spacing 4, texts of 20 and 30 around a gap of at least 10 leave 32 spare.
    // The gap grows to 42 and the last text ends at 100. While yielding texts are being cut, the
    // gaps get nothing extra.
    const double extraPerGap = gaps > 0 ? std::max(0.0, left - shrinking) / gaps : 0;

    double x = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const TextRunMeasure &run = runs[i];
        double w = run.naturalWidth;
        if (run.kind == TextRun::Kind::gap)
            w += extraPerGap;
        else if (run.shrinks)
            w *= shrinkScale;
        placedRuns[i] = {x, w};
        x += w + spacing;
    }
    return placedRuns;
}

TextRunLine::TextRunLine(const ThemeManager &manager, QWidget *parent) : QWidget(parent), m_manager(manager)
{
    // The height is fixed at the size hint, which follows the fonts, badges and alignment.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TextRunLine::setRuns(const QList<TextRun> &runs)
{
    const bool sameRuns = runs == m_runs;
    if (!sameRuns)
        m_runs = runs;
    // Runs even for equal runs, because the environment's fonts may have changed. It must also
    // follow the assignment directly, before anything measures, so that there is a font for each
    // new run.
    const bool fontsChanged = resolveFonts();
    if (sameRuns && !fontsChanged)
        return;
    setAccessibleName(text());
    updateGeometry();
    update();
}

void TextRunLine::setSpacing(double spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    updateGeometry();
    update();
}

void TextRunLine::setAlignment(Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    // The alignment also decides how lineHeight() adds up, so the size hint may change with it.
    m_alignment = alignment;
    updateGeometry();
    update();
}

bool TextRunLine::resolveFonts()
{
    // Gaps get a default font as a placeholder, which keeps font index and run index the same.
    QList<QFont> fonts;
    fonts.reserve(m_runs.size());
    for (const TextRun &run : m_runs)
        fonts.append(run.kind == TextRun::Kind::text ? sidebarFont(run.font, this, m_manager) : QFont());
    if (fonts == m_fonts)
        return false;
    m_fonts = std::move(fonts);
    return true;
}

QList<TextRunMeasure> TextRunLine::measures() const
{
    QList<TextRunMeasure> result;
    result.reserve(m_runs.size());
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        const TextRun &run = m_runs[i];
        if (run.kind == TextRun::Kind::gap) {
            result.append({run.kind, run.minimumWidth, false});
            continue;
        }
        double width = QFontMetricsF(m_fonts[i]).horizontalAdvance(run.text);
        // The badge's padding belongs to the run's width: a text of 20 with 4 on each side asks
        // for 28.
        if (run.badge)
            width += 2 * run.badge->horizontal;
        result.append({run.kind, width, run.shrinks});
    }
    return result;
}

// On a shared baseline the tallest ascent and the deepest descent may come from different fonts.
// Ascent and descent of 10 and 2 beside 8 and 4 need 14, though each font is only 12 high;
// centred, 12 is enough.
double TextRunLine::lineHeight() const
{
    double ascent = 0;
    double descent = 0;
    double tallest = 0;
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i].kind == TextRun::Kind::gap)
            continue;
        const QFontMetricsF metrics(m_fonts[i]);
        const double padding = m_runs[i].badge ? m_runs[i].badge->vertical : 0;
        ascent = std::max(ascent, metrics.ascent() + padding);
        descent = std::max(descent, metrics.descent() + padding);
        tallest = std::max(tallest, metrics.height() + 2 * padding);
    }
    return m_alignment == Alignment::firstBaseline ? ascent + descent : tallest;
}

QList<TextRunLine::Placed> TextRunLine::place() const
{
    const QList<TextRunSlot> placedRuns = layoutTextRuns(measures(), width(), m_spacing);
    // The shared baseline lies below the largest ascent, badge padding included, so no badge
    // starts above the top edge.
    double baseline = 0;
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i].kind == TextRun::Kind::text)
            baseline = std::max(baseline, QFontMetricsF(m_fonts[i]).ascent()
                                              + (m_runs[i].badge ? m_runs[i].badge->vertical : 0));
    }
    const double height = lineHeight();
    QList<Placed> placed(m_runs.size());
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        const TextRun &run = m_runs[i];
        if (run.kind == TextRun::Kind::gap) {
            placed[i].box = QRectF(placedRuns[i].x, 0, placedRuns[i].width, height);
            continue;
        }
        const QFontMetricsF metrics(m_fonts[i]);
        const double padX = run.badge ? run.badge->horizontal : 0;
        const double padY = run.badge ? run.badge->vertical : 0;
        const double boxHeight = metrics.height() + 2 * padY;
        // Solved so that top, padding and ascent add up to the baseline; a badge then extends
        // around its text without shifting it.
        const double top = m_alignment == Alignment::firstBaseline ? baseline - metrics.ascent() - padY
                                                                   : (height - boxHeight) / 2;
        placed[i].box = QRectF(placedRuns[i].x, top, placedRuns[i].width, boxHeight);
        placed[i].baseline = QPointF(placedRuns[i].x + padX, top + padY + metrics.ascent());
        // Can be negative when a badged text is squeezed below its own padding, hence the clamp to
        // 0 before eliding.
        const double room = placedRuns[i].width - 2 * padX;
        // A sliver of rounding never cuts a text that was given its natural width.
        placed[i].shown = room + 0.5 >= metrics.horizontalAdvance(run.text)
            ? run.text
            : elidedLine(run.text, m_fonts[i], std::max(0.0, room), run.elide);
    }
    return placed;
}

QStringList TextRunLine::displayedTexts() const
{
    QStringList texts;
    const QList<Placed> placed = place();
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i].kind == TextRun::Kind::text)
            texts.append(placed[i].shown);
    }
    return texts;
}

// Uses the full texts even where the line shows them cut, and skips empty ones so that no double
// spaces appear.
QString TextRunLine::text() const
{
    QStringList texts;
    for (const TextRun &run : m_runs) {
        if (run.kind == TextRun::Kind::text && !run.text.isEmpty())
            texts.append(run.text);
    }
    return texts.join(u' ');
}

QRectF TextRunLine::runRect(qsizetype index) const
{
    // An index out of range gives a null rectangle; a valid one reflects the current widget width.
    const QList<Placed> placed = place();
    return index >= 0 && index < placed.size() ? placed[index].box : QRectF();
}

QFont TextRunLine::runFont(qsizetype index) const
{
    return index >= 0 && index < m_fonts.size() ? m_fonts[index] : QFont();
}

QSize TextRunLine::sizeHint() const
{
    // Gaps count at their minimum and yielding texts at full width, so at this size nothing is
    // cut. Rounding up keeps a width of 41.2 from being squeezed into 41.
    double width = m_runs.isEmpty() ? 0 : m_spacing * double(m_runs.size() - 1);
    for (const TextRunMeasure &measure : measures())
        width += measure.naturalWidth;
    return QSize(int(std::ceil(width)), int(std::ceil(lineHeight())));
}

QSize TextRunLine::minimumSizeHint() const
{
    // Any width will do: what does not fit is cut, or runs past the edge.
    return QSize(0, sizeHint().height());
}

bool TextRunLine::event(QEvent *event)
{
    // Fonts are resolved for this widget, so a new parent can change them as well as a change of
    // the environment. The event still goes on to QWidget afterwards.
    if (event->type() == SidebarEnvironment::changeEventType() || event->type() == QEvent::ParentChange) {
        if (resolveFonts()) {
            updateGeometry();
            update();
        }
    }
    return QWidget::event(event);
}

void TextRunLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeDefinition &theme = m_manager.current();
    const QList<Placed> placed = place();
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        const TextRun &run = m_runs[i];
        if (run.kind == TextRun::Kind::gap)
            continue;
        if (run.badge) {
            // The fill goes down first so that the text lies on top of it.
            QPainterPath path;
            path.addRoundedRect(placed[i].box, run.badge->radius, run.badge->radius);
            painter.fillPath(path, run.badge->fill.resolved(theme));
        }
        painter.setFont(m_fonts[i]);
        painter.setPen(run.color.resolved(theme));
        painter.drawText(placed[i].baseline, placed[i].shown);
    }
}

} // namespace qm
