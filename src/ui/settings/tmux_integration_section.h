#pragma once

// The Setup page's "tmux Integration" card: the status line (dot, state, tmux version,
// time of the last hook event), the six checks, the install / Verify / Uninstall
// buttons, the two copy buttons and the last action's message. Its subtitle is the
// status's next step. It draws the Settings view's tmux status and follows it.

#include "ui/settings/settings_section_card.h"

#include <QtCore/QList>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

struct SettingsPageContext;
class DesktopActions;
class SettingsActionButton;
class SettingsLabel;
class SettingsStatusDot;
class SettingsViewModel;

class TmuxIntegrationSection : public SettingsSectionCard {
    Q_OBJECT
public:
    explicit TmuxIntegrationSection(const SettingsPageContext &context, QWidget *parent = nullptr);

    SettingsStatusDot *dot() const { return m_dot; }
    SettingsLabel *stateLabel() const { return m_state; }
    SettingsLabel *versionLabel() const { return m_version; }
    SettingsLabel *lastEventLabel() const { return m_lastEvent; }
    QWidget *checkList() const { return m_checkList; }
    SettingsActionButton *installButton() const { return m_install; }
    SettingsActionButton *verifyButton() const { return m_verify; }
    SettingsActionButton *uninstallButton() const { return m_uninstall; }
    SettingsLabel *messageLabel() const { return m_message; }

private:
    void refresh();
    void refreshChecks();

    SettingsViewModel &m_model;
    DesktopActions &m_desktop;
    SettingsStatusDot *m_dot;
    SettingsLabel *m_state;
    SettingsLabel *m_version;
    SettingsLabel *m_lastEvent;
    QWidget *m_checkList;
    QVBoxLayout *m_checkRows;
    QStringList m_shownCheckIDs;
    SettingsActionButton *m_install;
    SettingsActionButton *m_verify;
    SettingsActionButton *m_uninstall;
    SettingsLabel *m_message;
};

// The General page's one-row "tmux Integration" card: the dot, the state, the last
// hook event and "Open Setup", which switches the window to the Setup page.
class TmuxIntegrationSummaryCard : public SettingsSectionCard {
    Q_OBJECT
public:
    explicit TmuxIntegrationSummaryCard(const SettingsPageContext &context, QWidget *parent = nullptr);

    SettingsStatusDot *dot() const { return m_dot; }
    SettingsLabel *stateLabel() const { return m_state; }
    SettingsLabel *lastEventLabel() const { return m_lastEvent; }
    SettingsActionButton *openSetupButton() const { return m_openSetup; }

private:
    void refresh();

    SettingsViewModel &m_model;
    SettingsStatusDot *m_dot;
    SettingsLabel *m_state;
    SettingsLabel *m_lastEvent;
    SettingsActionButton *m_openSetup;
};

} // namespace qm
