#pragma once

#include "models/sidebar_dashboard_models.h"
#include "store/active_focus_computation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace qm {

class FocusHistoryStore;
class GlobalGitActivityService;
class UserIdleTime;
class WorkspaceSessionEvents;

// What a SidebarStore is built with. The defaults are the sidebar application's; the
// headless service switches both `starts...` and `tracks...` off.
struct SidebarStoreConfiguration {
    // The layout and writable-module files in ~/.quillmarsh, found from the home folder.
    static QString defaultModuleConfigPath();
    static QString defaultModuleHeightConfigPath();
    static QString defaultModuleDisplayModeConfigPath();
    static QString defaultAgentEditableModuleConfigPath();
    static QString defaultProjectChecklistConfigPath();
    static QString defaultCommandStagingConfigPath();

    static SidebarStoreConfiguration application();
    static SidebarStoreConfiguration headlessService();

    // The dashboard's start values; the shared default lists when absent.
    std::optional<QList<StatusItem>> statuses;
    std::optional<QList<TaskItem>> tasks;
    std::optional<QList<ActivityItem>> recentActivity;
    QString quickNote = QStringLiteral("Capture ideas, blockers, or reminders for this session.");
    // Construction time minus 420 seconds when absent.
    std::optional<Date> lastSyncDate;

    // An absent location means that file is neither read nor written.
    std::optional<QString> moduleConfigPath = defaultModuleConfigPath();
    std::optional<QString> moduleHeightConfigPath = defaultModuleHeightConfigPath();
    std::optional<QString> moduleDisplayModeConfigPath = defaultModuleDisplayModeConfigPath();
    std::optional<QString> agentEditableModuleConfigPath = defaultAgentEditableModuleConfigPath();
    std::optional<QString> projectChecklistConfigPath = defaultProjectChecklistConfigPath();
    std::optional<QString> commandStagingConfigPath = defaultCommandStagingConfigPath();
    // How long the layout files wait for the edits to pause before they are written.
    int layoutWriteDelayMilliseconds = 500;

    // The writable-module watcher and poll, idle detection, the workspace observers and
    // the first git activity request; used during construction only.
    bool startsSidebarBackgroundObservers = true;
    // Whether update operations compute and record the active focus, re-sync the
    // writable modules and announce focus changes.
    bool tracksFocusHistory = true;

    // Collaborators; the process-wide ones where null or empty.
    FocusHistoryStore *focusHistoryStore = nullptr;
    // Must outlive the store, which waits for a running scan when it goes.
    GlobalGitActivityService *globalGitActivityService = nullptr;
    UserIdleTime *userIdleTime = nullptr;
    WorkspaceSessionEvents *workspaceSessionEvents = nullptr;
    std::function<Date()> clock;
    ProjectIDLookup projectID;
};

} // namespace qm
