// Demo mode: the 74 fields of demo/sidebar_demo_mode_backup.h show an example
// data set while the live values wait aside, and come back exactly when it ends.
//
// Demo mode writes nothing to disk and records nothing: its writes skip the fields'
// after-write rules (the session panes' request for cross-project activity; leaving
// runs them once for the restored values), the writable stores rest (their fields
// show an overlay), the live writers that keep running write their results aside
// (LiveStateScope), and a return of the user opens the live focus span only once demo
// mode ends.

#include "store/sidebar_store.h"

#include "demo/sidebar_demo_mode_backup.h"
#include "demo/sidebar_demo_mode_snapshot.h"
#include "store/sidebar_store_state.h"
#include "writable/agent_editable_module_store.h"
#include "writable/command_staging_store.h"
#include "writable/project_checklist_store.h"

namespace qm {

namespace {

#define QM_DEMO_MODE_IGNORE_FIELD(name, member, ...)
#define QM_DEMO_MODE_CHECK_STATE_TYPE(name, member, ...)                                                               \
    static_assert(std::is_same_v<__VA_ARGS__, SidebarStoreFieldType<SidebarStoreField::name>>,                        \
                  "the backup's " #member " must have its store field's type");
QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_CHECK_STATE_TYPE, QM_DEMO_MODE_IGNORE_FIELD)
#undef QM_DEMO_MODE_CHECK_STATE_TYPE

} // namespace

bool SidebarStore::isDemoModeField(Field field)
{
    switch (field) {
#define QM_DEMO_MODE_FIELD_CASE(name, member, ...) case Field::name:
        QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_FIELD_CASE, QM_DEMO_MODE_FIELD_CASE)
#undef QM_DEMO_MODE_FIELD_CASE
        return true;
    default:
        return false;
    }
}

void SidebarStore::enableDemoMode()
{
    const Operation operation(*this);
    if (!m_demoModeBackup) {
        // The live values, as the getters read them; a second data set keeps this copy.
        auto backup = std::make_unique<SidebarDemoModeBackup>();
#define QM_DEMO_MODE_COPY_STATE(name, member, ...) backup->member = slot<Field::name>();
        QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_COPY_STATE, QM_DEMO_MODE_IGNORE_FIELD)
#undef QM_DEMO_MODE_COPY_STATE
        backup->agentEditableModuleRecords = m_agentEditableModules->agentEditableModuleRecords();
        backup->selectedAgentEditableModuleID = m_agentEditableModules->selectedAgentEditableModuleID();
        backup->agentEditableModuleRecord = m_agentEditableModules->agentEditableModuleRecord();
        backup->agentEditableModuleAuditEntries = m_agentEditableModules->agentEditableModuleAuditEntries();
        backup->shouldPromptForRepoLocalStateApproval = m_agentEditableModules->shouldPromptForRepoLocalStateApproval();
        backup->projectChecklistItems = m_projectChecklist->projectChecklistItems();
        backup->commandStagingItems = m_commandStaging->commandStagingItems();
        m_demoModeBackup = std::move(backup);
        // No example record may reach the writable files, nor an edit of one.
        m_agentEditableModules->setSuspendedForDemoMode(true);
        m_projectChecklist->setSuspendedForDemoMode(true);
        m_commandStaging->setSuspendedForDemoMode(true);
    }
    applyDemoModeSnapshot(now());
    // The next update computes its previous focus afresh.
    m_cachedActiveFocusComputation.reset();
}

void SidebarStore::applyDemoModeSnapshot(Date now)
{
    const Operation operation(*this);
    SidebarDemoModeSnapshot snapshot = demoModeSnapshot(m_state->demoModeScenario, now);
#define QM_DEMO_MODE_WRITE_STATE(name, member, ...)                                                                    \
    if constexpr (Field::name != Field::Statuses)                                                                      \
        assignWithoutRule<Field::name>(std::move(snapshot.member));
    QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_WRITE_STATE, QM_DEMO_MODE_IGNORE_FIELD)
#undef QM_DEMO_MODE_WRITE_STATE
    showDemoWritableModules(std::make_unique<SidebarDemoModeWritableModules>(snapshot.writableModules()));
    // The tiles follow from what was just written.
    refreshStatuses();
}

void SidebarStore::restoreFromDemoMode()
{
    const Operation operation(*this);
    if (!m_demoModeBackup)
        return;
    const std::unique_ptr<SidebarDemoModeBackup> backup = std::move(m_demoModeBackup);
    // All values first, so that no rule reads a mixture of live and example values.
    SidebarStoreFields restored;
#define QM_DEMO_MODE_RESTORE_STATE(name, member, ...)                                                                  \
    if (assignWithoutRule<Field::name>(std::move(backup->member)))                                                     \
        restored.insert(Field::name);
    QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_RESTORE_STATE, QM_DEMO_MODE_IGNORE_FIELD)
#undef QM_DEMO_MODE_RESTORE_STATE

    // The writable stores kept their own values; they take over what changed on disk
    // meanwhile (for the live project again) and are shown instead of the examples.
    m_agentEditableModules->setSuspendedForDemoMode(false);
    m_projectChecklist->setSuspendedForDemoMode(false);
    m_commandStaging->setSuspendedForDemoMode(false);
    m_agentEditableModules->syncAgentEditableModuleForCurrentProject();
    m_projectChecklist->syncProjectChecklistForCurrentProject();
    m_commandStaging->syncCommandStagingForCurrentProject();
    showDemoWritableModules(nullptr);

    m_cachedActiveFocusComputation.reset();
    if (std::exchange(m_resumesFocusAfterDemoMode, false) && !m_state->isUserIdle)
        resumeActiveFocusForUserActivity();
    // The live values are back: each rule skipped by the writes runs once for them, so
    // the session panes' cross-project activity is asked for now and not at the next
    // pane listing.
#define QM_DEMO_MODE_RUN_RULE(name, member, ...)                                                                       \
    if constexpr (hasAfterWriteRule(Field::name))                                                                      \
        runAfterWriteRule(Field::name, restored.contains(Field::name));
    QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_RUN_RULE, QM_DEMO_MODE_IGNORE_FIELD)
#undef QM_DEMO_MODE_RUN_RULE
    refreshStatuses();
}

void SidebarStore::cycleDemoModeScenario()
{
    const Operation operation(*this);
    assign<Field::DemoModeScenario>(nextSidebarDemoModeScenario(m_state->demoModeScenario));
    if (!m_state->isDemoModeEnabled)
        assign<Field::IsDemoModeEnabled>(true);
}

const SidebarDemoModeWritableModules *SidebarStore::shownDemoWritableModules() const
{
    return m_writingLiveState ? nullptr : m_demoWritableModules.get();
}

void SidebarStore::showDemoWritableModules(std::unique_ptr<SidebarDemoModeWritableModules> modules)
{
    const SidebarDemoModeWritableModules before{agentEditableModuleRecords(),      selectedAgentEditableModuleID(),
                                                agentEditableModuleRecord(),       agentEditableModuleAuditEntries(),
                                                shouldPromptForRepoLocalStateApproval(), projectChecklistItems(),
                                                commandStagingItems()};
    m_demoWritableModules = std::move(modules);
#define QM_DEMO_MODE_NOTE_WRITABLE(name, member, ...)                                                                  \
    if (!(before.member == member()))                                                                                  \
        noteChanged(Field::name);
    QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_IGNORE_FIELD, QM_DEMO_MODE_NOTE_WRITABLE)
#undef QM_DEMO_MODE_NOTE_WRITABLE
}

bool SidebarStore::enterLiveState()
{
    if (!m_demoModeBackup || m_writingLiveState)
        return false;
    swapLiveState();
    m_writingLiveState = true;
    return true;
}

void SidebarStore::leaveLiveState()
{
    swapLiveState();
    m_writingLiveState = false;
}

// Swapping the implicitly shared values costs a few pointer exchanges.
void SidebarStore::swapLiveState()
{
#define QM_DEMO_MODE_SWAP_STATE(name, member, ...) std::swap(m_demoModeBackup->member, slot<Field::name>());
    QM_SIDEBAR_DEMO_MODE_FIELDS(QM_DEMO_MODE_SWAP_STATE, QM_DEMO_MODE_IGNORE_FIELD)
#undef QM_DEMO_MODE_SWAP_STATE
}

#undef QM_DEMO_MODE_IGNORE_FIELD

} // namespace qm
