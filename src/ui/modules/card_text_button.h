#pragma once

// CardTextButton: a plain text button of the writable cards ("Add", "Delete", "Copy"):
// the sidebar's plain button look (no bevel, dimmed while pressed, never the keyboard
// focus), display 10 medium in the secondary text colour, faint while disabled.

#include <QtWidgets/QPushButton>

namespace qm {

class ThemeManager;

class CardTextButton : public QPushButton {
    Q_OBJECT
public:
    CardTextButton(const QString &text, const QString &objectName, const ThemeManager &manager,
                   QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    const ThemeManager &m_manager;
};

} // namespace qm
