#pragma once

#include <QtWidgets/QWidget>

namespace qm {

// A rule across the available width: 1 px of the theme's borderStrong at 35 %.
class SettingsHairline : public QWidget {
    Q_OBJECT
public:
    static constexpr double opacity = 0.35;

    explicit SettingsHairline(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qm
