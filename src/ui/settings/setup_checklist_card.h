#pragma once

// The Setup page's first card, "Setup Checklist": whether Accessibility is granted
// (with the grant button while it is not), whether the tmux hooks are installed, and
// the background service's state. It follows the store's trust flag and the Settings
// view's two statuses.

#include "ui/settings/settings_section_card.h"

namespace qm {

struct SettingsPageContext;
class SettingsActionButton;
class SettingsViewModel;
class SetupChecklistRow;
class SidebarStore;

class SetupChecklistCard : public SettingsSectionCard {
    Q_OBJECT
public:
    explicit SetupChecklistCard(const SettingsPageContext &context, QWidget *parent = nullptr);

    SetupChecklistRow *accessibilityRow() const { return m_accessibility; }
    SettingsActionButton *grantButton() const { return m_grant; }
    SetupChecklistRow *tmuxHooksRow() const { return m_tmuxHooks; }
    SetupChecklistRow *compilerAPIServiceRow() const { return m_service; }

private:
    void refresh();

    const SidebarStore &m_store;
    SettingsViewModel &m_model;
    SetupChecklistRow *m_accessibility;
    SettingsActionButton *m_grant;
    SetupChecklistRow *m_tmuxHooks;
    SetupChecklistRow *m_service;
};

} // namespace qm
