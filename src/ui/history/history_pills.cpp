/*
 * Measures and paints the two kinds of pill, for painters directly and for widgets through
 * HistoryPillWidget. A Style gathers the font and sizes, the size functions work out how much room
 * a pill needs, and the paint functions apply the same padding inside the rectangle they are
 * given. Sizes and drawing agree only if both use the same constants and an equal Style.
 */
#include "ui/history/history_pills.h"

#include "ui/history/history_backgrounds.h"
#include "ui/history/history_style.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <cmath>

namespace qm {

namespace HistoryPills {

namespace {

constexpr double horizontalPadding = 7;
constexpr double verticalPadding = 2;
constexpr double symbolSpacing = 5;
constexpr double minimumScale = 0.65;

void paintLabel(QPainter &painter, const QRectF &area, const QString &label, const QColor &color,
                const Style &style)
{
    const SingleLineText fitted = fitSingleLine(label, style.font, area.width(), minimumScale);
    painter.setFont(fitted.font);
    painter.setPen(color);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fitted.text);
}

} // namespace

// Members are initialised in the order of their declaration, and this relies on it: metrics needs
// font, and height needs metrics. A text height of 11.4 gives 12 + 2 * 2 = 16.
Style::Style(const ThemeManager &manager)
    : font(HistoryStyle::display(manager, 9.5, QFont::Medium)), metrics(font),
      symbolSize(QFontMetricsF(HistoryStyle::display(manager, 8.5, QFont::Medium)).capHeight() * 1.25),
      height(std::ceil(metrics.height()) + 2 * verticalPadding), theme(manager.current())
{
}

QSizeF capsuleSize(const QString &label, const Style &style)
{
    // Rounded up so that the label still fits at full size: 30.2 + 14 = 44.2 gives 45.
    return {std::ceil(style.metrics.horizontalAdvance(label) + 2 * horizontalPadding), style.height};
}

void paintCapsule(QPainter &painter, const QRectF &rect, const QString &label, const QColor &tint, const Style &style)
{
    HistoryBackgrounds::paintTintedPill(painter, rect, tint);
    paintLabel(painter, rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
               label, tint, style);
}

QSizeF tokenSize(const HistorySummaryToken &token, const Style &style)
{
    const double text = style.metrics.horizontalAdvance(token.label);
    // The same sum with the symbol and its gap in front: 8 + 5 + 30.2 + 14 = 57.2 gives 58.
    return {std::ceil(style.symbolSize + symbolSpacing + text + 2 * horizontalPadding), style.height};
}

void paintToken(QPainter &painter, const QRectF &rect, const HistorySummaryToken &token, const Style &style)
{
    const QColor tint = HistoryStyle::tint(token.tint, style.theme);
    HistoryBackgrounds::paintTintedPill(painter, rect, tint);
    const QRectF inner = rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const double symbol = style.symbolSize;
    // The symbol is centred on the middle of the pill, independent of the text's baseline.
    SymbolIcon::paint(painter, QRectF(inner.left(), inner.center().y() - symbol / 2, symbol, symbol),
                      token.systemImage, tint);
    // The label starts after the symbol and its gap, the same two amounts that tokenSize() adds.
    paintLabel(painter, inner.adjusted(symbol + symbolSpacing, 0, 0, 0), token.label, tint, style);
}

} // namespace HistoryPills

HistoryPillWidget::HistoryPillWidget(QString label, std::function<QColor()> tint, const ThemeManager &manager,
                                     QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_tint(std::move(tint)), m_manager(manager)
{
    setObjectName(QStringLiteral("HistoryCapsule"));
    setAccessibleName(m_label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// The label is copied before the token is moved because m_label is declared before m_token;
// swapping the declarations would read a moved-from token.
HistoryPillWidget::HistoryPillWidget(HistorySummaryToken token, const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_label(token.label), m_token(std::move(token)), m_manager(manager)
{
    setObjectName(QStringLiteral("HistoryTokenPill"));
    setAccessibleName(m_label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QColor HistoryPillWidget::tintColor() const
{
    // Worked out at each call, so a new theme shows at the next paint. Without a tint function the
    // capsule falls back to the secondary text colour.
    if (m_token)
        return HistoryStyle::tint(m_token->tint, m_manager.current());
    return m_tint ? m_tint() : m_manager.current().text2;
}

QSize HistoryPillWidget::sizeHint() const
{
    // A new Style per call keeps the size in step with the theme's present fonts.
    const HistoryPills::Style style(m_manager);
    const QSizeF size = m_token ? HistoryPills::tokenSize(*m_token, style) : HistoryPills::capsuleSize(m_label, style);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize HistoryPillWidget::minimumSizeHint() const
{
    // Lets a layout squeeze a long pill down to 24, where the label shrinks or is cut; a pill
    // whose hint is 20 keeps 20.
    return QSize(std::min(sizeHint().width(), 24), sizeHint().height());
}

void HistoryPillWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const HistoryPills::Style style(m_manager);
    // The presence of a token decides the kind of pill, as it does in sizeHint().
    if (m_token)
        HistoryPills::paintToken(painter, rect(), *m_token, style);
    else
        HistoryPills::paintCapsule(painter, rect(), m_label, tintColor(), style);
}

} // namespace qm
