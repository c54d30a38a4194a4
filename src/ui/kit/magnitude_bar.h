#pragma once

// MagnitudeBar: a proportional bar 4 high: a faint track across the whole width and
// over it, from the leading edge, a green gradient as wide as the fraction (held to
// 0…1; a negative or undefined fraction shows the track alone).

#include <QtWidgets/QWidget>

namespace qm {

class ThemeManager;

// The fill's width in `width` for `fraction`.
double magnitudeFillWidth(double width, double fraction);

class MagnitudeBar : public QWidget {
    Q_OBJECT
public:
    explicit MagnitudeBar(double fraction, QWidget *parent = nullptr);
    MagnitudeBar(double fraction, const ThemeManager &manager, QWidget *parent = nullptr);

    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    double fillWidth() const { return magnitudeFillWidth(width(), m_fraction); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    double m_fraction;
};

} // namespace qm
