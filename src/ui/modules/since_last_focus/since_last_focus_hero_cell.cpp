/*
 * Paints a flat button with a one-line value, made of coloured runs, above a title. Painting fits
 * the joined text of the runs to the width first, and then draws run by run if nothing had to be
 * cut. Both fonts are worked out afresh from the widget at each use, so a font change reaches the
 * size hint and the painting alike.
 */
#include "ui/modules/since_last_focus/since_last_focus_hero_cell.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <cmath>

namespace qm {

namespace {

constexpr double verticalPadding = 9;
constexpr double horizontalPadding = 4;
constexpr double spacing = 5;
constexpr double minimumValueScale = 0.6;
constexpr double titleTracking = 1.2;

} // namespace

SinceLastFocusHeroCell::SinceLastFocusHeroCell(SinceLastFocusPopoverKind kind, const QString &title,
                                               double valueSize, const ThemeManager &manager, QWidget *parent)
    : QAbstractButton(parent), m_manager(manager), m_kind(kind), m_title(title.toUpper()), m_valueSize(valueSize)
{
    setObjectName(QStringLiteral("sinceLastFocusHeroCell"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The cell's own font carries the module's text size to its two texts.
    setSidebarFont(this, SidebarFontStyle::mono(valueSize, QFont::Black), manager);
    // A repaint is enough for a new theme, as the colours are looked up while painting.
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SinceLastFocusHeroCell::setValue(QList<Run> runs)
{
    if (runs == m_value)
        return;
    m_value = std::move(runs);
    setAccessibleName(m_title + u' ' + valueText());
    update();
}

QString SinceLastFocusHeroCell::valueText() const
{
    QString text;
    for (const Run &run : m_value)
        text += run.text;
    return text;
}

QFont SinceLastFocusHeroCell::valueFont() const
{
    return sidebarFont(SidebarFontStyle::mono(m_valueSize, QFont::Black), this, m_manager);
}

QFont SinceLastFocusHeroCell::titleFont() const
{
    QFont font = sidebarFont(SidebarFontStyle::mono(7.5, QFont::Medium), this, m_manager);
    // The tracking is a fixed addition after each letter, so "TOOLS" grows by 5 x 1.2 = 6. The
    // size hint and the eliding measure with this same font and so count it.
    font.setLetterSpacing(QFont::AbsoluteSpacing, titleTracking);
    return font;
}

QSize SinceLastFocusHeroCell::sizeHint() const
{
    const QFontMetricsF value(valueFont());
    const QFontMetricsF title(titleFont());
    // The wider text decides. With a value 30 wide and a title 40 wide, the hint is 40 + 2 x 4 =
    // 48; line heights of 22 and 9 give 18 + 22 + 5 + 9 = 54.
    const double width = std::max(value.horizontalAdvance(valueText()), title.horizontalAdvance(m_title));
    return QSize(int(std::ceil(width + 2 * horizontalPadding)),
                 int(std::ceil(2 * verticalPadding + value.height() + spacing + title.height())));
}

QSize SinceLastFocusHeroCell::minimumSizeHint() const
{
    // A layout may squeeze the cell to 2 x 4 + 8 = 16 wide, since painting shrinks or cuts the
    // texts. The height is not given up.
    return QSize(int(2 * horizontalPadding) + 8, sizeHint().height());
}

void SinceLastFocusHeroCell::paintEvent(QPaintEvent *)
{
    const ThemeDefinition &theme = m_manager.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.5);
    const QRectF area = QRectF(rect()).adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QFont fullValue = valueFont();
    const QFontMetricsF valueMetrics(fullValue);
    // One line: shrunk to fit, at most to 60 %, then cut.
    const SingleLineText fitted = fitSingleLine(valueText(), fullValue, area.width(), minimumValueScale);
    const QFontMetricsF fittedMetrics(fitted.font);
    // Taken from the full-size font, not the fitted one, so the title stays at the same height
    // when the value shrinks.
    const double valueHeight = valueMetrics.height();
    double x = area.center().x() - fitted.width / 2;
    const QRectF valueLine(area.left(), area.top(), area.width(), valueHeight);
    painter.setFont(fitted.font);
    // An unchanged text was at most shrunk, so the runs still add up to it and each keeps its
    // colour. After a cut the run borders no longer match, and the whole text takes one colour.
    if (fitted.text == valueText()) {
        for (const Run &run : m_value) {
            painter.setPen(ThemeColor{run.color, 1}.resolved(theme));
            const double advance = fittedMetrics.horizontalAdvance(run.text);
            // The rectangle has 1 to spare against rounding, but x moves on by the bare advance,
            // so no gap opens between runs.
            painter.drawText(QRectF(x, valueLine.top(), advance + 1, valueHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             run.text);
            x += advance;
        }
    } else {
        // first() needs a non-empty list, hence the fallback colour for a cell without a value.
        painter.setPen(ThemeColor{m_value.isEmpty() ? ThemeColorRole::text3 : m_value.first().color, 1}.resolved(theme));
        painter.drawText(valueLine, Qt::AlignCenter, fitted.text);
    }

    const QFont title = titleFont();
    painter.setFont(title);
    painter.setPen(theme.text3);
    const QRectF titleLine(area.left(), valueLine.bottom() + spacing, area.width(), QFontMetricsF(title).height());
    painter.drawText(titleLine, Qt::AlignCenter, elidedLine(m_title, title, area.width()));
}

void SinceLastFocusHeroCell::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // The hint depends on the font, so the layout must ask for it again; a repaint alone would
        // keep the old size.
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
}

} // namespace qm
