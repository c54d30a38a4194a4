#pragma once

#include "ui/theme/theme_color.h"

#include <QtWidgets/QWidget>

namespace qm {

// The 7 x 7 filled circle before a status word, in a theme colour.
class SettingsStatusDot : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 7;

    explicit SettingsStatusDot(ThemeColorRole color, QWidget *parent = nullptr);

    ThemeColorRole color() const { return m_color; }
    void setColor(ThemeColorRole color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemeColorRole m_color;
};

} // namespace qm
