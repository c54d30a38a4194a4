/*
 * Draws a flat text button with a chevron and works out its size from the same fonts and distances
 * it paints with. restyle() makes the two fonts and keeps them, while colours are read from the
 * theme at each paint. Nothing here listens to the theme, so the owner has to call restyle() when
 * it changes.
 */
#include "ui/search/global_search_back_button.h"

#include "ui/kit/symbol_icon.h"
#include "ui/search/global_search_pane_model.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <cmath>

namespace qm {

GlobalSearchBackButton::GlobalSearchBackButton(const ThemeManager &theme, QWidget *parent)
    : QAbstractButton(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("backButton"));
    setText(GlobalSearchPaneText::back);
    setAccessibleName(GlobalSearchPaneText::back);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    restyle();
}

void GlobalSearchBackButton::restyle()
{
    m_symbolFont = Theme::displayFont(10, QFont::DemiBold, std::nullopt, m_theme);
    m_textFont = Theme::displayFont(11, QFont::Medium, std::nullopt, m_theme);
    // The new fonts can change sizeHint(), so the layout has to ask again; the repaint is needed
    // even when the size stays the same.
    updateGeometry();
    update();
}

double GlobalSearchBackButton::symbolSide() const
{
    return std::ceil(QFontMetricsF(m_symbolFont).capHeight() * 1.2);
}

QSize GlobalSearchBackButton::sizeHint() const
{
    const QFontMetricsF text(m_textFont);
    // With a symbol side of 9 and a text 24.3 wide this is 12 + 9 + 4 + 24.3 = 49.3, rounded up to
    // 50 so that the word is not cut off.
    const double width = 2 * paddingH + symbolSide() + spacing + text.horizontalAdvance(this->text());
    const double height = 2 * paddingV + std::max(text.height(), QFontMetricsF(m_symbolFont).height());
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void GlobalSearchBackButton::paintEvent(QPaintEvent *)
{
    const ThemeDefinition &theme = m_theme.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovering) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(shape, theme.surfaceHover);
    }
    // Set after the hover fill, so a press dims the chevron and the word but not the fill.
    if (isDown())
        painter.setOpacity(0.5);
    const QRectF inner = QRectF(rect()).adjusted(paddingH, paddingV, -paddingH, -paddingV);
    const double side = symbolSide();
    SymbolIcon::paint(painter, QRectF(inner.left(), inner.center().y() - side / 2, side, side),
                      QStringLiteral("chevron.left"), theme.text2);
    painter.setFont(m_textFont);
    painter.setPen(theme.text2);
    painter.drawText(inner.adjusted(side + spacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
}

void GlobalSearchBackButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void GlobalSearchBackButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

} // namespace qm
