#pragma once

// The accessibility block of the General page's panel card: "Accessibility" with
// "Granted" or "Missing", the application it is checked for, the Codex window
// resolver's status, and, while permission is missing, why it is needed and the grant
// button. It follows the store's trust flag and resolver text.

#include <QtWidgets/QWidget>

namespace qm {

struct SettingsPageContext;
class SettingsActionButton;
class SettingsLabel;
class SettingsViewModel;
class SidebarStore;

class AccessibilityStatusGroup : public QWidget {
    Q_OBJECT
public:
    explicit AccessibilityStatusGroup(const SettingsPageContext &context, QWidget *parent = nullptr);

    SettingsLabel *stateLabel() const { return m_state; }
    SettingsLabel *checkedForLabel() const { return m_checkedFor; }
    SettingsLabel *resolverLabel() const { return m_resolver; }
    SettingsLabel *requirementLabel() const { return m_requirement; }
    SettingsActionButton *grantButton() const { return m_grant; }

private:
    void refresh();

    const SidebarStore &m_store;
    SettingsViewModel &m_model;
    SettingsLabel *m_state;
    SettingsLabel *m_checkedFor;
    SettingsLabel *m_resolver;
    SettingsLabel *m_requirement;
    SettingsActionButton *m_grant;
};

} // namespace qm
