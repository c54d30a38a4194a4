#pragma once

#include <QtWidgets/QPushButton>

namespace qm {

// A small action button of the viewer's headers ("Copy Hash", "Open in default
// application"): the shared plain action style, display font 10 medium in text2, no
// keyboard focus.
class ViewerActionButton : public QPushButton {
    Q_OBJECT
public:
    ViewerActionButton(const QString &title, const QString &objectName, QWidget *parent = nullptr);

private:
    void applyTheme();
};

} // namespace qm
