// The writable modules of the current project: the three writable stores keep every
// project's records and publish the current one's; the sidebar store points them at
// its current project and announces their changes as its own fields.

#include "store/sidebar_store.h"

#include "writable/agent_editable_module_store.h"
#include "writable/command_staging_store.h"
#include "writable/project_checklist_store.h"

namespace qm {

void SidebarStore::connectWritableModuleStores()
{
    const auto projectPath = [this] { return currentProjectPath(); };
    m_agentEditableModules->setCurrentProjectPathProvider(projectPath);
    m_projectChecklist->setCurrentProjectPathProvider(projectPath);
    m_commandStaging->setCurrentProjectPathProvider(projectPath);
    const auto clock = [this] { return now(); };
    m_agentEditableModules->setClock(clock);
    m_projectChecklist->setClock(clock);
    m_commandStaging->setClock(clock);

    connect(m_agentEditableModules, &AgentEditableModuleStore::changed, this,
            [this](AgentEditableModuleStore::Field field) {
                using Source = AgentEditableModuleStore::Field;
                switch (field) {
                case Source::RecordsByProjectPath: emit changed(Field::AgentEditableModulesByProjectPath); return;
                case Source::SelectedRecordIDByProjectPath:
                    emit changed(Field::AgentEditableModuleSelectedRecordIDByProjectPath);
                    return;
                case Source::AuditLogByProjectPath:
                    emit changed(Field::AgentEditableModuleAuditLogByProjectPath);
                    return;
                case Source::AgentEditableModuleRecords: emit changed(Field::AgentEditableModuleRecords); return;
                case Source::SelectedAgentEditableModuleID: emit changed(Field::SelectedAgentEditableModuleID); return;
                case Source::AgentEditableModuleRecord: emit changed(Field::AgentEditableModuleRecord); return;
                case Source::AgentEditableModuleAuditEntries:
                    emit changed(Field::AgentEditableModuleAuditEntries);
                    return;
                case Source::ShouldPromptForRepoLocalStateApproval:
                    emit changed(Field::ShouldPromptForRepoLocalStateApproval);
                    return;
                }
            });
    connect(m_projectChecklist, &ProjectChecklistStore::changed, this, [this](ProjectChecklistStore::Field field) {
        emit changed(field == ProjectChecklistStore::Field::ItemsByProjectPath ? Field::ProjectChecklistItemsByProjectPath
                                                                               : Field::ProjectChecklistItems);
    });
    connect(m_commandStaging, &CommandStagingStore::changed, this, [this](CommandStagingStore::Field field) {
        emit changed(field == CommandStagingStore::Field::ItemsByProjectPath ? Field::CommandStagingItemsByProjectPath
                                                                             : Field::CommandStagingItems);
    });
}

const QList<AgentEditableModuleRecord> &SidebarStore::agentEditableModuleRecords() const
{
    return m_agentEditableModules->agentEditableModuleRecords();
}

const std::optional<QUuid> &SidebarStore::selectedAgentEditableModuleID() const
{
    return m_agentEditableModules->selectedAgentEditableModuleID();
}

const std::optional<AgentEditableModuleRecord> &SidebarStore::agentEditableModuleRecord() const
{
    return m_agentEditableModules->agentEditableModuleRecord();
}

const QList<AgentEditableModuleAuditEntry> &SidebarStore::agentEditableModuleAuditEntries() const
{
    return m_agentEditableModules->agentEditableModuleAuditEntries();
}

bool SidebarStore::shouldPromptForRepoLocalStateApproval() const
{
    return m_agentEditableModules->shouldPromptForRepoLocalStateApproval();
}

const QList<ProjectChecklistItem> &SidebarStore::projectChecklistItems() const
{
    return m_projectChecklist->projectChecklistItems();
}

const QList<CommandStagingItem> &SidebarStore::commandStagingItems() const
{
    return m_commandStaging->commandStagingItems();
}

void SidebarStore::syncAgentEditableModuleForCurrentProject()
{
    m_agentEditableModules->syncAgentEditableModuleForCurrentProject();
}

void SidebarStore::syncProjectChecklistForCurrentProject()
{
    m_projectChecklist->syncProjectChecklistForCurrentProject();
}

void SidebarStore::syncCommandStagingForCurrentProject()
{
    m_commandStaging->syncCommandStagingForCurrentProject();
}

void SidebarStore::syncWritableModulesForCurrentProject()
{
    syncAgentEditableModuleForCurrentProject();
    syncProjectChecklistForCurrentProject();
    syncCommandStagingForCurrentProject();
}

} // namespace qm
