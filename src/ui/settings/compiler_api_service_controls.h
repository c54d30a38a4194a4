#pragma once

// The content of the Setup page's "Compiler API Service" card: the background
// service's state (dot, word, and at the trailing edge the address it answers on or
// its unit file's name), its sentence, the install / Verify / Uninstall buttons and the
// last action's message. It draws the Settings view's service status and follows it.

#include <QtWidgets/QWidget>

namespace qm {

struct SettingsPageContext;
class SettingsActionButton;
class SettingsLabel;
class SettingsSingleLineText;
class SettingsStatusDot;
class SettingsViewModel;

class CompilerAPIServiceControls : public QWidget {
    Q_OBJECT
public:
    explicit CompilerAPIServiceControls(const SettingsPageContext &context, QWidget *parent = nullptr);

    SettingsStatusDot *dot() const { return m_dot; }
    SettingsLabel *stateLabel() const { return m_state; }
    SettingsSingleLineText *accessoryLabel() const { return m_accessory; }
    SettingsLabel *detailLabel() const { return m_detail; }
    SettingsActionButton *installButton() const { return m_install; }
    SettingsActionButton *verifyButton() const { return m_verify; }
    SettingsActionButton *uninstallButton() const { return m_uninstall; }
    SettingsLabel *messageLabel() const { return m_message; }

private:
    void refresh();

    SettingsViewModel &m_model;
    SettingsStatusDot *m_dot;
    SettingsLabel *m_state;
    SettingsSingleLineText *m_accessory;
    SettingsLabel *m_detail;
    SettingsActionButton *m_install;
    SettingsActionButton *m_verify;
    SettingsActionButton *m_uninstall;
    SettingsLabel *m_message;
};

} // namespace qm
