#pragma once

// The About panel: the program's symbol, name, version and build, one line of credits
// in the secondary colour, and the legal notice. One panel, brought forward each time.

#include "app/quillmarsh_about_panel.h"

#include <QtWidgets/QDialog>

namespace qm {

class AboutPanel : public QDialog {
    Q_OBJECT
public:
    explicit AboutPanel(const AboutPanelOptions &options, QWidget *parent = nullptr);

    // Shows the panel, raises it and gives it the keyboard.
    void orderFront();
};

} // namespace qm
