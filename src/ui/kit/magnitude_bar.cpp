/*
 * Paints a rounded track and over it a gradient whose width is a fraction of the widget's. The
 * width rule is a free function, so the fill can be asked for without painting. A new fraction or
 * a theme change just schedules a repaint, which reads both afresh.
 */
#include "ui/kit/magnitude_bar.h"

#include "ui/theme/theme_manager.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>

namespace qm {

double magnitudeFillWidth(double width, double fraction)
{
    // NaN fails every ordered comparison and std::min would pass it on, so it needs a test of its
    // own. At 200 wide, a fraction of 0.25 gives 50 and 1.7 gives 200.
    if (std::isnan(fraction) || fraction <= 0 || width <= 0)
        return 0;
    return width * std::min(fraction, 1.0);
}

MagnitudeBar::MagnitudeBar(double fraction, QWidget *parent) : MagnitudeBar(fraction, ThemeManager::shared(), parent) {}

MagnitudeBar::MagnitudeBar(double fraction, const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_fraction(fraction)
{
    setObjectName(QStringLiteral("magnitudeBar"));
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void MagnitudeBar::setFraction(double fraction)
{
    m_fraction = fraction;
    update();
}

void MagnitudeBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeDefinition &theme = m_manager.current();
    QColor track = theme.text1;
    track.setAlphaF(float(track.alphaF() * 0.06));
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(rect()), 2, 2);
    const double fill = fillWidth();
    if (fill <= 0)
        return;
    // The gradient ends at the fill's edge, not the widget's, so the full green is reached at any
    // fraction.
    QLinearGradient gradient(0, 0, fill, 0);
    QColor start = theme.green;
    start.setAlphaF(float(start.alphaF() * 0.6));
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, theme.green);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0, 0, fill, height()), 2, 2);
}

} // namespace qm
