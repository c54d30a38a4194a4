#pragma once

#include <QtWidgets/QPushButton>

namespace qm {

// An action button of the Settings window: the shared action style (prominent for a
// card's main action) with its title in display font 11, medium, blue when prominent
// and text1 otherwise, text3 while disabled. It takes no keyboard focus.
class SettingsActionButton : public QPushButton {
    Q_OBJECT
public:
    SettingsActionButton(const QString &title, const QString &objectName, bool prominent, QWidget *parent = nullptr);

    bool isProminent() const { return m_prominent; }
    void setTitle(const QString &title);

private:
    void restyle();

    bool m_prominent;
};

} // namespace qm
