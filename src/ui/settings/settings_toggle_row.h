#pragma once

// A switch row of the Settings window: the title (display font 12, text1), room of at
// least 12 px, and a small switch at the trailing edge, 1 px of padding above and
// below. The switch is bound both ways: a click calls `onToggled` with the new value
// (the owner of the setting stores it), and `setOn` shows the owner's value.

#include <QtWidgets/QAbstractButton>
#include <functional>

namespace qm {

class SettingsLabel;

// A small switch-style toggle: a rounded track, blue while on, with its knob at the
// on or off end. Its accessible name is the row's title; it takes no keyboard focus.
class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize trackSize{26, 15};

    explicit SettingsSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return trackSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

class SettingsToggleRow : public QWidget {
    Q_OBJECT
public:
    SettingsToggleRow(const QString &title, bool isOn, std::function<void(bool)> onToggled, QWidget *parent = nullptr);

    bool isOn() const;
    // Shows the owner's value without calling `onToggled`.
    void setOn(bool on);
    SettingsSwitch *toggle() const { return m_switch; }
    SettingsLabel *titleLabel() const { return m_title; }

private:
    SettingsLabel *m_title;
    SettingsSwitch *m_switch;
};

// The row for `title` bound to a setting.
SettingsToggleRow *settingsToggleRow(const QString &title, bool isOn, std::function<void(bool)> onToggled,
                                     QWidget *parent = nullptr);

} // namespace qm
