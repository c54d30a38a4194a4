/*
 * Shows three setup steps as rows: the Accessibility permission with its grant button, the tmux
 * hooks and the background service. The card keeps no status of its own; `refresh` reads the
 * permission from the store and the other two from the view model. Changes in either source
 * schedule that same `refresh`. Store and model must outlive the card, which refers to both.
 */
#include "ui/settings/setup_checklist_card.h"

#include "store/desktop_focus_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/setup_checklist_row.h"

#include <QtWidgets/QVBoxLayout>

namespace qm {

SetupChecklistCard::SetupChecklistCard(const SettingsPageContext &context, QWidget *parent)
    : SettingsSectionCard(QStringLiteral("Setup Checklist"), std::nullopt, parent), m_store(context.store),
      m_model(context.model)
{
    setObjectName(QStringLiteral("SetupChecklistCard"));
    contentLayout()->setSpacing(12);
    // The rows are made with "not granted" and "not known" values as placeholders; the `refresh`
    // at the end of the constructor replaces them.
    m_accessibility = new SetupChecklistRow(SetupChecklist::accessibilityPermissionRow(false), this);
    m_accessibility->setObjectName(QStringLiteral("AccessibilityPermissionRow"));
    addContent(m_accessibility);
    m_grant = new SettingsActionButton(QStringLiteral("Grant Accessibility Permission"),
                                       QStringLiteral("GrantAccessibilityPermissionButton"), true, this);
    // Added to the layout directly for the alignment, which keeps the button at its own width
    // instead of stretching it across the card.
    contentLayout()->addWidget(m_grant, 0, Qt::AlignLeft);
    m_tmuxHooks = new SetupChecklistRow(SetupChecklist::tmuxHooksRow(TmuxIntegrationStatus::unknown()), this);
    m_tmuxHooks->setObjectName(QStringLiteral("TmuxHooksRow"));
    addContent(m_tmuxHooks);
    m_service = new SetupChecklistRow(SetupChecklist::compilerAPIServiceRow(std::nullopt), this);
    m_service->setObjectName(QStringLiteral("CompilerAPIServiceRow"));
    addContent(m_service);

    // A click only makes the request. The row and the button change later, when the store reports
    // the permission.
    connect(m_grant, &QPushButton::clicked, this, [this] { m_model.grantAccessibility(); });

    auto *scheduled = new CoalescedRefresh([this] { refresh(); }, this);
    connect(&m_store, &SidebarStore::changed, scheduled, [scheduled](const SidebarStoreFields &fields) {
        if (fields.contains(SidebarStoreField::CodexAccessibilityTrusted))
            scheduled->schedule();
    });
    connect(&m_model, &SettingsViewModel::changed, scheduled, [scheduled](SettingsViewModel::Field field) {
        // Messages and busy flags are announced by the same signal but are not shown here, so they
        // cause no refresh.
        if (field == SettingsViewModel::Field::tmuxIntegrationStatus
            || field == SettingsViewModel::Field::compilerAPIServiceStatus)
            scheduled->schedule();
    });
    // The signals tell only of later changes, so what is already known has to be read once here.
    refresh();
}

void SetupChecklistCard::refresh()
{
    const bool trusted = m_store.desktopFocus().codexAccessibilityTrusted;
    m_accessibility->setRow(SetupChecklist::accessibilityPermissionRow(trusted));
    // The button is there only while the permission is missing, and comes back if it is withdrawn.
    m_grant->setVisible(!trusted);
    m_tmuxHooks->setRow(SetupChecklist::tmuxHooksRow(m_model.tmuxIntegrationStatus()));
    m_service->setRow(SetupChecklist::compilerAPIServiceRow(m_model.compilerAPIServiceStatus()));
}

} // namespace qm
