#pragma once

// The content of each Settings page, and what each page does every time it comes on
// screen. Every page is one SettingsPageScaffold; a page of another part of the
// program is added here by giving its builder.

#include "ui/settings/settings_page.h"

namespace qm {

struct SettingsPageContext;
class SettingsPageScaffold;

namespace SettingsPages {

// A new scaffold holding the page's cards.
SettingsPageScaffold *build(SettingsPage page, const SettingsPageContext &context);
// The page's start-up task: the status refreshes it starts on coming on screen.
void startUp(SettingsPage page, const SettingsPageContext &context);

// The General page: the panel's behaviour, the tmux summary and, in terminal-app
// mode, the terminal applications.
void buildGeneralTab(SettingsPageScaffold &page, const SettingsPageContext &context);
// The Appearance page: theme options, the theme tiles, font sizes and fonts.
void buildAppearanceTab(SettingsPageScaffold &page, const SettingsPageContext &context);
// The History page: the History window's buttons, the retention and the export.
void buildHistoryTab(SettingsPageScaffold &page, const SettingsPageContext &context);
// The Modules page: the layout mode, the enabled and available modules and the reset.
void buildModulesTab(SettingsPageScaffold &page, const SettingsPageContext &context);
// The Setup page: the checklist, the tmux integration, the background service and the
// compiler API cards.
void buildSetupTab(SettingsPageScaffold &page, const SettingsPageContext &context);

} // namespace SettingsPages

} // namespace qm
