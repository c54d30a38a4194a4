/*
 * Draws one symbol in the middle of a fixed-size widget. The colour role is resolved at paint
 * time, so a new theme, symbol or colour leads to a repaint and no new layout, because the size
 * depends on neither.
 */
#include "ui/settings/settings_symbol_view.h"

#include "ui/kit/symbol_icon.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <cmath>

namespace qm {

SettingsSymbolView::SettingsSymbolView(const QString &symbol, double pointSize, ThemeColorRole color, int frameWidth,
                                       QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_pointSize(pointSize), m_color(color), m_frameWidth(frameWidth)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks pass through to the widget underneath, so a symbol placed on a clickable row does not
    // block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&ThemeManager::shared(), &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SettingsSymbolView::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SettingsSymbolView::setColor(ThemeColorRole color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize SettingsSymbolView::sizeHint() const
{
    // A symbol of a font's size is about as tall as the font's line.
    return QSize(m_frameWidth, int(std::ceil(m_pointSize * 1.2)));
}

void SettingsSymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A square at the origin, moved so that its centre meets the widget's. For size 10 in a 20 x
    // 12 frame it moves by 5 and 1.
    const QRectF box(QPointF(0, 0), QSizeF(m_pointSize, m_pointSize));
    SymbolIcon::paint(painter, box.translated(QRectF(rect()).center() - box.center()), m_symbol,
                      ThemeColor{m_color}.resolved(ThemeManager::shared().current()));
}

} // namespace qm
