#pragma once

// How much of a hover fill shows: it fades in while the pointer is over something and
// out when the pointer leaves, over 0.12 s with an ease-in-out curve, so a row's fill
// never jumps on or off. `onStep` runs at each step (the owner repaints).

#include <QtCore/QObject>
#include <QtCore/QVariantAnimation>
#include <functional>

namespace qm {

class HoverFade : public QObject {
    Q_OBJECT
public:
    static constexpr int fadeMilliseconds = 120;

    HoverFade(std::function<void()> onStep, QObject *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    void setHovering(bool hovering);
    // 0 without the fill, 1 with it whole.
    double amount() const { return m_amount; }
    // Gone whole and not coming back.
    bool isOut() const { return !m_hovering && m_amount <= 0; }

private:
    std::function<void()> m_onStep;
    QVariantAnimation m_fade;
    bool m_hovering = false;
    double m_amount = 0;
};

} // namespace qm
