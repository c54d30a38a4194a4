#pragma once

// The line under the module list: the "Settings" button (the gear symbol and the word,
// secondary text, padded 8 by 5 on a pressable rounded area) at its leading end. It
// opens the Settings window on its General page through `openSettings`; while the
// application has no Settings window that does nothing.

#include <QtWidgets/QAbstractButton>
#include <functional>

namespace qm {

class ThemeManager;

class SidebarSettingsButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double horizontalPadding = 8;
    static constexpr double verticalPadding = 5;
    static constexpr double symbolSize = 11;
    static constexpr double symbolSpacing = 7;

    explicit SidebarSettingsButton(const ThemeManager &manager, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateFont();

    const ThemeManager &m_manager;
};

// The footer row; `openSettings` runs when the button is pressed.
QWidget *makeSidebarFooter(const ThemeManager &manager, std::function<void()> openSettings);

} // namespace qm
