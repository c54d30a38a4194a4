/*
 * Sizes and paints one line of text on a tinted capsule. setMessage stores the text and its error
 * flag and requests a new layout and a repaint; sizeHint and paintEvent then work from that state.
 * Both use the same font and paddings, so at the hinted size the text fits unshortened.
 */
#include "ui/history/history_banner.h"

#include "ui/history/history_backgrounds.h"
#include "ui/history/history_style.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <cmath>

namespace qm {

namespace {
constexpr int horizontalPadding = 14;
constexpr int verticalPadding = 8;
} // namespace

HistoryBanner::HistoryBanner(const ThemeManager &manager, QWidget *parent) : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("HistoryBanner"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HistoryBanner::setMessage(const QString &message, bool isError)
{
    m_message = message;
    m_isError = isError;
    setAccessibleName(message);
    // A new text changes the size hint, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QColor HistoryBanner::tintColor() const
{
    return m_isError ? m_manager.current().red : m_manager.current().green;
}

QFont HistoryBanner::textFont() const
{
    return HistoryStyle::display(m_manager, 12, QFont::Medium);
}

QSize HistoryBanner::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    // Rounding up keeps a fractional width from eliding the text: an advance of 100.2 px gives 101
    // + 28 = 129 px.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_message))) + 2 * horizontalPadding,
                 int(std::ceil(metrics.height())) + 2 * verticalPadding);
}

void HistoryBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = tintColor();
    HistoryBackgrounds::paintTintedPill(painter, rect(), tint);
    const QRect text = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    painter.setFont(textFont());
    painter.setPen(tint);
    painter.drawText(text, Qt::AlignCenter, elidedLine(m_message, textFont(), text.width()));
}

} // namespace qm
