/*
 * Turns a hover flag into an amount between 0 and 1 that a timed animation moves, telling the
 * owner at each step.
 */
#include "ui/kit/hover_fade.h"

namespace qm {

HoverFade::HoverFade(std::function<void()> onStep, QObject *parent) : QObject(parent), m_onStep(std::move(onStep))
{
    m_fade.setDuration(fadeMilliseconds);
    m_fade.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_amount = value.toDouble();
        if (m_onStep)
            m_onStep();
    });
}

void HoverFade::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    // A fade under way turns round from where it is.
    m_fade.stop();
    // Leaving at 0.4 runs from 0.4 to 0, and still takes the full 120 ms.
    m_fade.setStartValue(m_amount);
    m_fade.setEndValue(hovering ? 1.0 : 0.0);
    m_fade.start();
}

} // namespace qm
