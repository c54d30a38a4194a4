/*
 * Assembles a sidebar store whose configured files all sit in one folder, together with the two
 * history stores it depends on. The fixture makes the daily activity store first, hands it to the
 * focus history, and hands that to the sidebar store. Each link is a plain pointer, so the order
 * of construction and destruction matters.
 */
#pragma once

#include "history/daily_project_activity_store.h"
#include "history/focus_history_store.h"
#include "platform/user_defaults.h"
#include "store/sidebar_store.h"

#include <QtCore/QTemporaryDir>

#include <memory>

namespace qm {

// The application's store with its files in `folder`, recording into `history`, but
// without its timers and session observers.
inline SidebarStoreConfiguration sidebarBenchStoreConfiguration(const QString &folder, FocusHistoryStore &history,
                                                                bool tracksFocusHistory = true)
{
    SidebarStoreConfiguration configuration;
    configuration.moduleConfigPath = folder + QStringLiteral("/project-modules.json");
    configuration.moduleHeightConfigPath = folder + QStringLiteral("/module-heights.json");
    // The one path here that is left unset instead of pointing into `folder`.
    configuration.moduleDisplayModeConfigPath = std::nullopt;
    configuration.agentEditableModuleConfigPath = folder + QStringLiteral("/agent-editable-module.json");
    configuration.projectChecklistConfigPath = folder + QStringLiteral("/project-checklist.json");
    configuration.commandStagingConfigPath = folder + QStringLiteral("/command-staging.json");
    configuration.startsSidebarBackgroundObservers = false;
    configuration.tracksFocusHistory = tracksFocusHistory;
    // Only the address is kept here, so `history` must outlive every store made from this
    // configuration.
    configuration.focusHistoryStore = &history;
    return configuration;
}

// The application's store over a temporary folder, with its own focus history and daily
// activity, but without its timers and session observers.
struct SidebarBenchStore {
    // Members are destroyed in reverse order: the store goes first, then the history and the daily
    // activity it points to, and the folder with their files last. Reordering these declarations
    // would break that.
    QTemporaryDir folder;
    std::unique_ptr<DailyProjectActivityStore> daily;
    std::unique_ptr<FocusHistoryStore> history;
    std::unique_ptr<SidebarStore> store;

    explicit SidebarBenchStore(bool tracksFocusHistory = true)
    {
        const QString path = folder.path();
        daily = std::make_unique<DailyProjectActivityStore>(path + QStringLiteral("/daily.json"));
        // The history shares the folder with the store's own files; its legacy data and defaults
        // get paths below it too, so nothing is read from the user's real ones.
        FocusHistoryStore::Configuration historyConfiguration;
        historyConfiguration.folderPath = path;
        historyConfiguration.legacyFolderPath = path + QStringLiteral("/legacy");
        historyConfiguration.userDefaults = UserDefaults(path + QStringLiteral("/defaults.conf"));
        historyConfiguration.dailyProjectActivityStore = daily.get();
        history = std::make_unique<FocusHistoryStore>(std::move(historyConfiguration));

        store = std::make_unique<SidebarStore>(sidebarBenchStoreConfiguration(path, *history, tracksFocusHistory));
    }
};

} // namespace qm
