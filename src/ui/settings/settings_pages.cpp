/*
 * Builds the content of a Settings page and starts the status refreshes that belong to it. build
 * makes an empty scaffold, names it after the page and passes it to the matching builder, which
 * creates the cards and hands them over in order. The cards work on objects that outlive a single
 * page, such as the theme manager, the history store and the module store. Where a builder shows a
 * value of theirs, it sets the value once and then connects to a change signal. startUp creates no
 * widgets, so it can run again on a page that is already built.
 */
#include "ui/settings/settings_pages.h"

#include "history/focus_history_store.h"
#include "ui/history/history_window_controller.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/kit/not_saved_line.h"
#include "ui/settings/compiler_api_service_controls.h"
#include "ui/settings/font_size_card.h"
#include "ui/settings/fonts_card.h"
#include "ui/settings/history_retention_card.h"
#include "ui/settings/module_layout_cards.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_toggle_row.h"
#include "ui/settings/theme_picker_card.h"
#include "ui/theme/theme_manager.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/settings/panel_behavior_card.h"
#include "ui/settings/running_app_picker_view.h"
#include "ui/settings/terminal_apps_card.h"
#include "ui/settings/compiler_api_settings_section.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_section_card.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/setup_checklist_card.h"
#include "ui/settings/tmux_integration_section.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm::SettingsPages {

// The scaffold is created without a parent, so the caller has to give it one or delete it. It gets
// its object name and accessible name before the builder runs, and the builder only adds cards.
SettingsPageScaffold *build(SettingsPage page, const SettingsPageContext &context)
{
    auto *scaffold = new SettingsPageScaffold;
    scaffold->setObjectName(rawValue(page) + QStringLiteral("Tab"));
    scaffold->setAccessibleName(title(page));
    // There is no default branch, so a compiler can warn when a new SettingsPage value has no case
    // here. Such a value would still return a named scaffold, but one without cards.
    switch (page) {
    case SettingsPage::setup:
        buildSetupTab(*scaffold, context);
        break;
    case SettingsPage::general:
        buildGeneralTab(*scaffold, context);
        break;
    case SettingsPage::appearance:
        buildAppearanceTab(*scaffold, context);
        break;
    case SettingsPage::history:
        buildHistoryTab(*scaffold, context);
        break;
    case SettingsPage::modules:
        buildModulesTab(*scaffold, context);
        break;
    }
    return scaffold;
}

// Touches only the model: the results reach the cards through it, not through this function.
// General asks for the tmux status alone, while Setup also has the compiler API service card and
// so asks for the service status too.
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
    // These pages start no refresh. They are listed so that the switch still names all the pages
    // and a new one stands out.
    case SettingsPage::appearance:
    case SettingsPage::history:
    case SettingsPage::modules:
        break;
    }
}

// With a panel controller the page gets three cards: behaviour, tmux summary, terminal apps. With
// a null one it gets just the tmux summary, which needs nothing but the context.
void buildGeneralTab(SettingsPageScaffold &page, const SettingsPageContext &context)
{
    // Windows made without a panel (tests of single pages) have no panel to set.
    if (context.panelController)
        page.addCard(new PanelBehaviorCard(context, *context.panelController));
    page.addCard(new TmuxIntegrationSummaryCard(context));
    // Tested a second time, not joined with the first test, because the tmux summary has to come
    // between the two panel cards.
    if (context.panelController)
        page.addCard(new TerminalAppsCard(context, *context.panelController, context.panelController->workspace()));
}

void buildAppearanceTab(SettingsPageScaffold &page, const SettingsPageContext &)
{
    // The lambdas below capture this reference. It names the shared manager and not a local
    // object, so they can still use it after this function has returned.
    ThemeManager &manager = ThemeManager::shared();
    // Above the cards, while the settings file could not be written: why.
    auto *notSaved = new NotSavedLine(manager, SidebarFontStyle::display(11, QFont::DemiBold));
    // The signal reports later changes only. An error that was already there when the page was
    // built would stay unseen without this first call.
    notSaved->setReason(manager.lastWriteError());
    QObject::connect(&manager, &ThemeManager::lastWriteErrorChanged, notSaved,
                     [notSaved, &manager] { notSaved->setReason(manager.lastWriteError()); });
    page.addCard(notSaved);

    // A subtitle of nullopt hides the card's subtitle label, so no empty line is left under the
    // title.
    auto *options = new SettingsSectionCard(QStringLiteral("Theme Options"), std::nullopt);
    options->setObjectName(QStringLiteral("themeOptionsCard"));
    // The row starts from the stored setting, and a click writes the new value to the manager. The
    // row keeps no setting of its own beyond the state of its switch.
    SettingsToggleRow *backgrounds = settingsToggleRow(QStringLiteral("Module Backgrounds"),
                                                       manager.settings().moduleBgEnabled,
                                                       [&manager](bool on) { manager.setModuleBgEnabled(on); });
    backgrounds->setObjectName(QStringLiteral("moduleBackgroundsRow"));
    options->addContent(backgrounds);
    // Brings the switch back in line when the setting is changed somewhere other than this row.
    // setOn blocks the switch's signals, so showing the manager's value does not call
    // setModuleBgEnabled again.
    auto *follow = new CoalescedRefresh([backgrounds, &manager] { backgrounds->setOn(manager.settings().moduleBgEnabled); },
                                        backgrounds);
    follow->followTheme(manager);
    page.addCard(options);
    page.addCard(new ThemePickerCard);
    page.addCard(new FontSizeCard);
    page.addCard(new FontsCard);
}

void buildHistoryTab(SettingsPageScaffold &page, const SettingsPageContext &context)
{
    // A store given in the context wins over the shared one. The status line, the refresh button
    // and the retention card all use this one reference, so they act on the same history.
    FocusHistoryStore &history = context.history ? *context.history : FocusHistoryStore::shared();
    // Nothing to open before the application made its History window controller.
    const auto openHistory = [] {
        if (HistoryWindowController *controller = HistoryWindowController::shared())
            controller->showHistory();
    };

    auto *activity = new SettingsSectionCard(
        QStringLiteral("Activity History"),
        QStringLiteral("History gives you a dedicated window for retained focus sessions, commits, files, tools, todos, "
                       "and process changes."));
    activity->setObjectName(QStringLiteral("activityHistoryCard"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto *open = new SettingsActionButton(QStringLiteral("Open History"), QStringLiteral("OpenHistoryButton"), true);
    auto *refresh = new SettingsActionButton(QStringLiteral("Refresh History Window"),
                                             QStringLiteral("RefreshHistoryWindowButton"), false);
    buttons->addWidget(open);
    buttons->addWidget(refresh);
    // The stretch takes up the spare width, which keeps both buttons at their own size on the
    // left.
    buttons->addStretch(1);
    activity->contentLayout()->addLayout(buttons);
    // One line, only while there is something to say about the history's files: why it
    // cannot be written to disk, that an unusable one was moved aside, and where spans
    // that are not shown are.
    SettingsLabel *status = settingsHelperText(QString(), activity);
    status->setObjectName(QStringLiteral("historyStorageStatus"));
    activity->addContent(status);
    // Collects the messages that are present, in this fixed order, and joins them with a space. If
    // the first and third exist and the second does not, the line reads "first third". If none
    // exists the list is empty and the label is hidden, so it takes no room in the card.
    const auto showStatus = [status, &history] {
        QStringList messages;
        for (const std::optional<QString> &message :
             {history.notRecordingMessage(), history.movedAsideMessage(), history.leftOutSpansMessage()}) {
            if (message)
                messages.append(*message);
        }
        status->setText(messages.join(u' '));
        status->setVisible(!messages.isEmpty());
    };
    // Sets the line's text and visibility for the state the store is in now, as the signals below
    // fire only on later changes.
    showStatus();
    // The label is the context object of these three connections. Qt drops them when the label is
    // deleted, so showStatus does not run with a dangling pointer even though the store lives on.
    QObject::connect(&history, &FocusHistoryStore::recordingProblemChanged, status, showStatus);
    QObject::connect(&history, &FocusHistoryStore::movedAsideDatabaseChanged, status, showStatus);
    QObject::connect(&history, &FocusHistoryStore::leftOutSpansChanged, status, showStatus);
    QObject::connect(open, &QPushButton::clicked, open, openHistory);
    // An open History window answers with a reload; nothing else listens.
    QObject::connect(refresh, &QPushButton::clicked, &history, [&history] { emit history.focusHistoryDidChange(); });
    page.addCard(activity);

    // Takes the history chosen above and not the shared one, so the retention applies to the store
    // whose status this page shows.
    page.addCard(new HistoryRetentionCard(context.model, history));

    auto *exportCard = new SettingsSectionCard(
        QStringLiteral("Export"), QStringLiteral("The History window can export either the current filtered view or the "
                                                 "selected focus span as JSON or Markdown."));
    exportCard->setObjectName(QStringLiteral("exportCard"));
    auto *openToExport = new SettingsActionButton(QStringLiteral("Open History to Export"),
                                                  QStringLiteral("OpenHistoryToExportButton"), false);
    exportCard->contentLayout()->addWidget(openToExport, 0, Qt::AlignLeft);
    // The card exports nothing itself. Its button runs the same openHistory as the first card, and
    // the export is then made in the History window.
    QObject::connect(openToExport, &QPushButton::clicked, openToExport, openHistory);
    page.addCard(exportCard);
}

// The four cards are given the same module store, so they work on one layout. The two lists are
// one class, told apart by their Kind.
void buildModulesTab(SettingsPageScaffold &page, const SettingsPageContext &context)
{
    page.addCard(new ModuleLayoutModeCard(context.store));
    page.addCard(new ModuleListCard(context.store, ModuleListCard::Kind::enabled));
    page.addCard(new ModuleListCard(context.store, ModuleListCard::Kind::available));
    page.addCard(new ModuleResetCard(context.store));
}

// Goes from the checklist to the single parts: tmux, then the background service, then the API
// settings. The last two are plain section cards around one content widget, which receives the
// context and does the work.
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
