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

QFont labelFont(const ThemeManager &manager)
{
    return HistoryStyle::display(manager, 9.5, QFont::Medium);
}

double symbolSize(const ThemeManager &manager)
{
    return QFontMetricsF(HistoryStyle::display(manager, 8.5, QFont::Medium)).capHeight() * 1.25;
}

double pillHeight(const ThemeManager &manager)
{
    return std::ceil(QFontMetricsF(labelFont(manager)).height()) + 2 * verticalPadding;
}

void paintLabel(QPainter &painter, const QRectF &area, const QString &label, const QColor &color,
                const ThemeManager &manager)
{
    const SingleLineText fitted = fitSingleLine(label, labelFont(manager), area.width(), minimumScale);
    painter.setFont(fitted.font);
    painter.setPen(color);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fitted.text);
}

} // namespace

QSizeF capsuleSize(const QString &label, const ThemeManager &manager)
{
    const double text = QFontMetricsF(labelFont(manager)).horizontalAdvance(label);
    return {std::ceil(text + 2 * horizontalPadding), pillHeight(manager)};
}

void paintCapsule(QPainter &painter, const QRectF &rect, const QString &label, const QColor &tint,
                  const ThemeManager &manager)
{
    HistoryBackgrounds::paintTintedPill(painter, rect, tint);
    paintLabel(painter, rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
               label, tint, manager);
}

QSizeF tokenSize(const HistorySummaryToken &token, const ThemeManager &manager)
{
    const double text = QFontMetricsF(labelFont(manager)).horizontalAdvance(token.label);
    return {std::ceil(symbolSize(manager) + symbolSpacing + text + 2 * horizontalPadding), pillHeight(manager)};
}

void paintToken(QPainter &painter, const QRectF &rect, const HistorySummaryToken &token, const ThemeManager &manager)
{
    const QColor tint = HistoryStyle::tint(token.tint, manager.current());
    HistoryBackgrounds::paintTintedPill(painter, rect, tint);
    const QRectF inner = rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const double symbol = symbolSize(manager);
    SymbolIcon::paint(painter, QRectF(inner.left(), inner.center().y() - symbol / 2, symbol, symbol),
                      token.systemImage, tint);
    paintLabel(painter, inner.adjusted(symbol + symbolSpacing, 0, 0, 0), token.label, tint, manager);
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

HistoryPillWidget::HistoryPillWidget(HistorySummaryToken token, const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_label(token.label), m_token(std::move(token)), m_manager(manager)
{
    setObjectName(QStringLiteral("HistoryTokenPill"));
    setAccessibleName(m_label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QColor HistoryPillWidget::tintColor() const
{
    if (m_token)
        return HistoryStyle::tint(m_token->tint, m_manager.current());
    return m_tint ? m_tint() : m_manager.current().text2;
}

QSize HistoryPillWidget::sizeHint() const
{
    const QSizeF size =
        m_token ? HistoryPills::tokenSize(*m_token, m_manager) : HistoryPills::capsuleSize(m_label, m_manager);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize HistoryPillWidget::minimumSizeHint() const
{
    return QSize(std::min(sizeHint().width(), 24), sizeHint().height());
}

void HistoryPillWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_token)
        HistoryPills::paintToken(painter, rect(), *m_token, m_manager);
    else
        HistoryPills::paintCapsule(painter, rect(), m_label, tintColor(), m_manager);
}

} // namespace qm
