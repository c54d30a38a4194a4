#pragma once

#include <QtWidgets/QWidget>

namespace qm {

// The rule under every viewer header: 1 pixel of borderStrong at 0.4, full width.
class ViewerHairline : public QWidget {
    Q_OBJECT
public:
    explicit ViewerHairline(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qm
