#pragma once

// UnpaintedButton: a button that draws nothing itself; its children (a chevron, labels)
// or what is painted behind it show it, and all of its rectangle takes the click.

#include <QtWidgets/QAbstractButton>

namespace qm {

class UnpaintedButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace qm
