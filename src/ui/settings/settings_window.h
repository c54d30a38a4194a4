#pragma once

// The Settings window: titled "Settings", closable only, a fixed 700 x 680 content
// (plus the main menu's bar where the window carries one), above normal windows.
// Closing only hides it. Its content is a SettingsView, which the controller replaces
// to show another page with fresh state.

#include <QtWidgets/QMainWindow>

namespace qm {

class SettingsView;

class SettingsWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SettingsWindow(SettingsView *content, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    SettingsView *content() const { return m_content; }
    // Puts `content` in place of the present content, which goes.
    void setContent(SettingsView *content);

    void setVisible(bool visible) override;

private:
    void centreOnScreen();

    SettingsView *m_content;
    bool m_placed = false;
};

} // namespace qm
