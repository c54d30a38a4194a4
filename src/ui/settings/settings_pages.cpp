#include "ui/settings/settings_pages.h"

#include "ui/settings/compiler_api_service_controls.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/settings/panel_behavior_card.h"
#include "ui/settings/running_app_picker_view.h"
#include "ui/settings/terminal_apps_card.h"
#include "ui/settings/compiler_api_settings_section.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_section_card.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/setup_checklist_card.h"
#include "ui/settings/tmux_integration_section.h"

#include <QtWidgets/QVBoxLayout>

namespace qm::SettingsPages {

SettingsPageScaffold *build(SettingsPage page, const SettingsPageContext &context)
{
    auto *scaffold = new SettingsPageScaffold;
    scaffold->setObjectName(rawValue(page) + QStringLiteral("Tab"));
    scaffold->setAccessibleName(title(page));
    switch (page) {
    case SettingsPage::setup:
        buildSetupTab(*scaffold, context);
        break;
    case SettingsPage::general:
        buildGeneralTab(*scaffold, context);
        break;
    case SettingsPage::appearance:
    case SettingsPage::history:
    case SettingsPage::modules:
        // Their cards are still to come: an empty frame under the page's title.
        break;
    }
    return scaffold;
}

void startUp(SettingsPage page, const SettingsPageContext &context)
{
    switch (page) {
    case SettingsPage::general:
        context.model.refreshTmuxIntegrationStatus();
        break;
    case SettingsPage::setup:
        context.model.refreshTmuxIntegrationStatus();
        context.model.refreshCompilerAPIServiceStatus();
        break;
    case SettingsPage::appearance:
    case SettingsPage::history:
    case SettingsPage::modules:
        break;
    }
}

void buildGeneralTab(SettingsPageScaffold &page, const SettingsPageContext &context)
{
    // Windows made without a panel (tests of single pages) have no panel to set.
    if (context.panelController)
        page.addCard(new PanelBehaviorCard(context, *context.panelController));
    page.addCard(new TmuxIntegrationSummaryCard(context));
    if (context.panelController)
        page.addCard(new TerminalAppsCard(context, *context.panelController, context.panelController->workspace()));
}

void buildSetupTab(SettingsPageScaffold &page, const SettingsPageContext &context)
{
    page.addCard(new SetupChecklistCard(context));
    page.addCard(new TmuxIntegrationSection(context));

    auto *service = new SettingsSectionCard(QStringLiteral("Compiler API Service"),
                                            QStringLiteral("Optional user LaunchAgent for the localhost API."));
    service->setObjectName(QStringLiteral("CompilerAPIServiceCard"));
    service->contentLayout()->setSpacing(10);
    service->addContent(new CompilerAPIServiceControls(context));
    page.addCard(service);

    auto *api = new SettingsSectionCard(QStringLiteral("Compiler API"), std::nullopt);
    api->setObjectName(QStringLiteral("CompilerAPICard"));
    api->addContent(new CompilerAPISettingsSection(context));
    page.addCard(api);
}

} // namespace qm::SettingsPages
