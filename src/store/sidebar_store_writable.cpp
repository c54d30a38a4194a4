// The writable modules of the current project: the three writable stores keep every
// project's records and publish the current one's; the sidebar store points them at
// its current project and announces their changes as its own fields.

#include "store/sidebar_store.h"

#include "demo/sidebar_demo_mode_backup.h"
#include "writable/agent_editable_module_store.h"
#include "writable/command_staging_store.h"
#include "writable/project_checklist_store.h"

namespace qm {

namespace {

// The approval case breaks out and shares the final return, which also gives the function a result
// on every path. A new source field without a case here would therefore be announced as
// ShouldPromptForRepoLocalStateApproval, so extend the switch together with the enum.
SidebarStoreField storeField(AgentEditableModuleStore::Field field)
{
    using Source = AgentEditableModuleStore::Field;
    switch (field) {
    case Source::RecordsByProjectPath: return SidebarStoreField::AgentEditableModulesByProjectPath;
    case Source::SelectedRecordIDByProjectPath: return SidebarStoreField::AgentEditableModuleSelectedRecordIDByProjectPath;
    case Source::AuditLogByProjectPath: return SidebarStoreField::AgentEditableModuleAuditLogByProjectPath;
    case Source::AgentEditableModuleRecords: return SidebarStoreField::AgentEditableModuleRecords;
    case Source::SelectedAgentEditableModuleID: return SidebarStoreField::SelectedAgentEditableModuleID;
    case Source::AgentEditableModuleRecord: return SidebarStoreField::AgentEditableModuleRecord;
    case Source::AgentEditableModuleAuditEntries: return SidebarStoreField::AgentEditableModuleAuditEntries;
    case Source::LastWriteError: return SidebarStoreField::AgentEditableModuleWriteError;
    case Source::ShouldPromptForRepoLocalStateApproval: break;
    }
    return SidebarStoreField::ShouldPromptForRepoLocalStateApproval;
}

} // namespace

// Hands the stores callables instead of values: the project path and the time are read from this
// store at each call, so a switch of project needs no new provider. Meant to run once, since a
// second run would connect every signal again and forward each change twice.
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
            [this](AgentEditableModuleStore::Field field) { forwardWritableModuleChange(storeField(field)); });
    // Just ItemsByProjectPath is told apart; any other value of the source enum is forwarded as
    // the current project's items. The command staging connection below follows the same rule.
    connect(m_projectChecklist, &ProjectChecklistStore::changed, this, [this](ProjectChecklistStore::Field field) {
        forwardWritableModuleChange(field == ProjectChecklistStore::Field::ItemsByProjectPath
                                        ? Field::ProjectChecklistItemsByProjectPath
                                        : Field::ProjectChecklistItems);
    });
    connect(m_commandStaging, &CommandStagingStore::changed, this, [this](CommandStagingStore::Field field) {
        forwardWritableModuleChange(field == CommandStagingStore::Field::ItemsByProjectPath
                                        ? Field::CommandStagingItemsByProjectPath
                                        : Field::CommandStagingItems);
    });
}

// Takes one of three ways with a changed field: drops it while demo records stand in for it, adds
// it to the pending fields of an operation in progress, or collects it in m_forwardedFields for a
// queued announcement.
void SidebarStore::forwardWritableModuleChange(Field field)
{
    // Demo mode shows its own records in these fields; the stores' are not shown.
    if (m_demoWritableModules && isDemoModeField(field))
        return;
    // The running operation already has a set of pending fields to report, so the change joins
    // them and no queued call is made.
    if (m_operationDepth > 0) {
        m_pendingFields.insert(field);
        return;
    }
    // An edit made on a writable store itself (from a view): its changes are announced
    // together once it is done, on the next turn of the event loop.
    const bool first = m_forwardedFields.isEmpty();
    // Whether the set was empty has to be read before this insert, or no call would ever be
    // queued. Three changes in one turn of the event loop give first = true, false, false: one
    // queued call that covers all three.
    m_forwardedFields.insert(field);
    if (first)
        QMetaObject::invokeMethod(this, &SidebarStore::announceForwardedChanges, Qt::QueuedConnection);
}

void SidebarStore::announceForwardedChanges()
{
    // Opened before the loop and held to the end of the function, so all the collected fields are
    // in m_pendingFields by the time the operation closes. The exchange below empties
    // m_forwardedFields before the first field is handled, so the next change made outside an
    // operation finds it empty and queues a new call.
    const Operation operation(*this);
    // Demo mode may have begun since: then its records are what these fields show.
    std::exchange(m_forwardedFields, Fields()).forEach([this](Field field) {
        if (!(m_demoWritableModules && isDemoModeField(field)))
            m_pendingFields.insert(field);
    });
}

// Refers to the demo's list or the store's own, whichever is shown at the time of the call. Call
// it again after demo mode begins or ends, because a reference kept from before still points at
// the other source.
const QList<AgentEditableModuleRecord> &SidebarStore::agentEditableModuleRecords() const
{
    if (const SidebarDemoModeWritableModules *demo = shownDemoWritableModules())
        return demo->agentEditableModuleRecords;
    return m_agentEditableModules->agentEditableModuleRecords();
}

// Chooses its source by the same test as agentEditableModuleRecords(), so that id and records read
// together come from one side.
const std::optional<QUuid> &SidebarStore::selectedAgentEditableModuleID() const
{
    if (const SidebarDemoModeWritableModules *demo = shownDemoWritableModules())
        return demo->selectedAgentEditableModuleID;
    return m_agentEditableModules->selectedAgentEditableModuleID();
}

const std::optional<AgentEditableModuleRecord> &SidebarStore::agentEditableModuleRecord() const
{
    if (const SidebarDemoModeWritableModules *demo = shownDemoWritableModules())
        return demo->agentEditableModuleRecord;
    return m_agentEditableModules->agentEditableModuleRecord();
}

const QList<AgentEditableModuleAuditEntry> &SidebarStore::agentEditableModuleAuditEntries() const
{
    if (const SidebarDemoModeWritableModules *demo = shownDemoWritableModules())
        return demo->agentEditableModuleAuditEntries;
    return m_agentEditableModules->agentEditableModuleAuditEntries();
}

bool SidebarStore::shouldPromptForRepoLocalStateApproval() const
{
    if (const SidebarDemoModeWritableModules *demo = shownDemoWritableModules())
        return demo->shouldPromptForRepoLocalStateApproval;
    return m_agentEditableModules->shouldPromptForRepoLocalStateApproval();
}

// Has no demo branch, unlike its neighbours: the store's last write error is returned even while
// demo records fill the other fields.
const std::optional<QString> &SidebarStore::agentEditableModuleWriteError() const
{
    return m_agentEditableModules->lastWriteError();
}

const QList<ProjectChecklistItem> &SidebarStore::projectChecklistItems() const
{
    if (const SidebarDemoModeWritableModules *demo = shownDemoWritableModules())
        return demo->projectChecklistItems;
    return m_projectChecklist->projectChecklistItems();
}

const QList<CommandStagingItem> &SidebarStore::commandStagingItems() const
{
    if (const SidebarDemoModeWritableModules *demo = shownDemoWritableModules())
        return demo->commandStagingItems;
    return m_commandStaging->commandStagingItems();
}

void SidebarStore::syncAgentEditableModuleForCurrentProject()
{
    // Must be open before the store is called: the changes it emits during the sync come back
    // through forwardWritableModuleChange(), which then files them with this operation instead of
    // leaving them for a later turn of the event loop. The other two sync functions rely on the
    // same order.
    const Operation operation(*this);
    m_agentEditableModules->syncAgentEditableModuleForCurrentProject();
}

void SidebarStore::syncProjectChecklistForCurrentProject()
{
    const Operation operation(*this);
    m_projectChecklist->syncProjectChecklistForCurrentProject();
}

void SidebarStore::syncCommandStagingForCurrentProject()
{
    const Operation operation(*this);
    m_commandStaging->syncCommandStagingForCurrentProject();
}

// Runs three operations one after the other and holds none around them. A caller that wants the
// three syncs treated as one change has to open its own operation first.
void SidebarStore::syncWritableModulesForCurrentProject()
{
    syncAgentEditableModuleForCurrentProject();
    syncProjectChecklistForCurrentProject();
    syncCommandStagingForCurrentProject();
}

} // namespace qm
