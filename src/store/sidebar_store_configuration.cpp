/*
 * Supplies the default file locations and the two ready-made configurations a sidebar store can
 * start from. The three layout files are named here under one home folder, while the
 * writable-module locations are asked of their own store classes, so those paths are not repeated
 * here. The struct's member initializers call these functions, so each default-built configuration
 * works its paths out again.
 */
#include "store/sidebar_store_configuration.h"

#include "base/quillmarsh_storage_paths.h"
#include "writable/agent_editable_module_store.h"
#include "writable/command_staging_store.h"
#include "writable/project_checklist_store.h"

namespace qm {

QString SidebarStoreConfiguration::defaultModuleConfigPath()
{
    return quillmarshHomeDirectoryPath() + QStringLiteral("/project-modules.json");
}

QString SidebarStoreConfiguration::defaultModuleHeightConfigPath()
{
    return quillmarshHomeDirectoryPath() + QStringLiteral("/module-heights.json");
}

QString SidebarStoreConfiguration::defaultModuleDisplayModeConfigPath()
{
    return quillmarshHomeDirectoryPath() + QStringLiteral("/module-display-modes.json");
}

QString SidebarStoreConfiguration::defaultAgentEditableModuleConfigPath()
{
    return AgentEditableModuleStore::defaultAgentEditableModuleConfigPath();
}

QString SidebarStoreConfiguration::defaultProjectChecklistConfigPath()
{
    return ProjectChecklistStore::defaultProjectChecklistConfigPath();
}

QString SidebarStoreConfiguration::defaultCommandStagingConfigPath()
{
    return CommandStagingStore::defaultCommandStagingConfigPath();
}

SidebarStoreConfiguration SidebarStoreConfiguration::application()
{
    return {};
}

SidebarStoreConfiguration SidebarStoreConfiguration::headlessService()
{
    // Starts from the application's defaults, so the file locations stay set and only the two
    // switches differ.
    SidebarStoreConfiguration configuration;
    configuration.startsSidebarBackgroundObservers = false;
    configuration.tracksFocusHistory = false;
    return configuration;
}

} // namespace qm
