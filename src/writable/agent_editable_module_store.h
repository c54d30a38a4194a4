#pragma once

// The writable module records of every project (the Agent Brief and its siblings):
// the three by-project maps that mirror ~/.quillmarsh/agent-editable-module.json, the
// current project's published state, revision-checked writes with their audit log, and
// the sync that keeps memory, that file and the repository's `.quillmarsh/brief.md` in
// step (a folder watcher and a poll notice changes made by others).
//
// The sidebar store owns one and calls it on the main thread; everything here runs
// there, synchronously, and every change is announced by `changed`. At start the
// application loads, syncs (before the next-action and staging syncs), then starts
// the watcher and the poll once; the headless service loads and syncs once only.

#include "models/agent_editable_module_models.h"
#include "models/agent_editable_module_write.h"
#include "writable/project_local_state.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <chrono>
#include <functional>
#include <optional>

class QFileSystemWatcher;
class QTimer;

namespace qm {

class AgentEditableModuleStore : public QObject {
    Q_OBJECT
public:
    enum class Field {
        RecordsByProjectPath,
        SelectedRecordIDByProjectPath,
        AuditLogByProjectPath,
        AgentEditableModuleRecords,
        SelectedAgentEditableModuleID,
        AgentEditableModuleRecord,
        AgentEditableModuleAuditEntries,
        ShouldPromptForRepoLocalStateApproval,
        LastWriteError,
    };
    Q_ENUM(Field)

    // The store's current project path (not standardised), read on every use.
    using ProjectPathProvider = std::function<std::optional<QString>()>;
    using Clock = std::function<Date()>;

    static constexpr std::chrono::milliseconds defaultPollInterval{60'000};

    // ~/.quillmarsh/agent-editable-module.json, found from the home folder directly.
    static QString defaultAgentEditableModuleConfigPath();

    // Without a file location nothing is read or written and no folder is watched.
    explicit AgentEditableModuleStore(std::optional<QString> configPath = defaultAgentEditableModuleConfigPath(),
                                      QObject *parent = nullptr);
    ~AgentEditableModuleStore() override;

    void setCurrentProjectPathProvider(ProjectPathProvider provider);
    void setClock(Clock clock);
    // Takes effect at the next startAgentEditableModulePolling().
    void setPollInterval(std::chrono::milliseconds interval);

    const std::optional<QString> &agentEditableModuleConfigPath() const { return m_configPath; }

    // All projects, keyed by project key.
    const AgentEditableModuleRecordsByProject &agentEditableModulesByProjectPath() const { return m_records; }
    const AgentEditableModuleSelectionByProject &agentEditableModuleSelectedRecordIDByProjectPath() const
    {
        return m_selection;
    }
    const AgentEditableModuleAuditLogByProject &agentEditableModuleAuditLogByProjectPath() const { return m_auditLog; }

    // The current project's state, as the last sync published it.
    const QList<AgentEditableModuleRecord> &agentEditableModuleRecords() const { return m_publishedRecords; }
    const std::optional<QUuid> &selectedAgentEditableModuleID() const { return m_publishedSelectedID; }
    const std::optional<AgentEditableModuleRecord> &agentEditableModuleRecord() const { return m_publishedRecord; }
    const QList<AgentEditableModuleAuditEntry> &agentEditableModuleAuditEntries() const { return m_publishedAudit; }
    bool shouldPromptForRepoLocalStateApproval() const { return m_shouldPrompt; }

    // Loading and saving the per-user file.
    void loadAgentEditableModuleConfiguration();
    bool normalizeAgentEditableModuleRecordsIfNeeded();
    // Nothing when the file was written (or is not written: no location, demo mode),
    // else the reason; the file then holds what it held before.
    std::optional<QString> persistAgentEditableModuleConfiguration();
    // Why the last write of the file failed; nothing once a write succeeded again. A
    // card shows it whenever it is drawn, also when the write was asked for while it
    // was collapsed.
    const std::optional<QString> &lastWriteError() const { return m_lastWriteError; }

    // The key under which a project's records live: the standardised path, or the
    // longest known key that contains it or lies inside it. Without `availableKeys`
    // the keys of the in-memory map are the candidates.
    std::optional<QString> resolvedAgentEditableModuleProjectKey(
        const std::optional<QString> &path, const std::optional<QStringList> &availableKeys = std::nullopt) const;
    std::optional<qsizetype> selectedAgentEditableModuleIndex(const QList<AgentEditableModuleRecord> &records,
                                                              const QString &projectKey) const;
    void appendAgentEditableModuleAuditEntry(const AgentEditableModuleAuditEntry &entry, const QString &projectKey);
    static QString auditSummary(AgentEditableModuleAuditAction action, const QString &previousContent,
                                const QString &nextContent);

    // The one way to change a record: refused writes change nothing; a good one raises
    // the revision by one, logs the write, mirrors the Agent Brief into the repository,
    // saves the file and then syncs.
    AgentEditableModuleWriteResult applyAgentEditableModuleWrite(const AgentEditableModuleWriteRequest &request);
    // The user's clear of the brief a card showed: `projectPath`'s record at `shownRevision`
    // (none: the card showed no record). What the user agreed to remove is that text only:
    // when another project is in focus by now (noProjectContext) or the record moved on
    // (revisionConflict, also when a record appeared), nothing is written.
    AgentEditableModuleWriteResult clearShownAgentEditableModule(const QString &projectPath,
                                                                 std::optional<qint64> shownRevision);

    // Brings the current project's state up to date with the file and `brief.md`.
    void syncAgentEditableModuleForCurrentProject();
    // Takes the file's maps over when the current project's part differs from memory.
    void refreshAgentEditableModuleCurrentProjectFromDiskIfNeeded();
    void syncRepoLocalStateApprovalPrompt(const QString &projectPath);
    // Reconciles the project's primary Agent Brief with `brief.md`; true when `records`
    // changed.
    bool syncRepoLocalAgentBrief(const QString &projectPath, const QString &projectKey,
                                 QList<AgentEditableModuleRecord> &records);
    // Exports a written Agent Brief to `brief.md`, unless the file changed since the
    // record last matched it (`previousContent`); the sync then takes that edit over.
    void persistRepoLocalAgentBriefIfNeeded(const AgentEditableModuleRecord &record, const QString &projectPath,
                                            const QString &previousContent);
    // The answer to the "Store brief in this repo?" prompt: "Use Local Files" approves
    // and syncs at once; "Keep Global" declines. Both clear the prompt.
    void answerRepoLocalStateApproval(ProjectLocalState::ApprovalStatus status);

    // Change detection: a watcher on the per-user folder and a poll, sharing one
    // fingerprint of the file and the current project's `brief.md`.
    void startAgentEditableModuleWatcher();
    void stopAgentEditableModuleWatcher();
    bool isWatchingAgentEditableModuleFolder() const { return m_watcher != nullptr; }
    void startAgentEditableModulePolling();
    void pollAgentEditableModuleConfiguration();
    std::optional<QString> currentAgentEditableModuleFileFingerprint() const;

    // While demo mode shows an example brief, nothing is published, read or written:
    // writes are refused (demoModeActive), the approval answer too, and the watcher and
    // the poll wait; the first poll after the suspension takes over what changed.
    void setSuspendedForDemoMode(bool suspended) { m_suspendedForDemoMode = suspended; }
    bool isSuspendedForDemoMode() const { return m_suspendedForDemoMode; }

signals:
    void changed(qm::AgentEditableModuleStore::Field field);
    // An approval answer was refused; the message says why (writes report it in
    // their result).
    void editRefused(const QString &message);

private:
    std::optional<QString> currentProjectPath() const;
    template <typename T>
    void assign(T &slot, T value, Field field);
    // Takes over everything the file holds.
    void replaceMaps(AgentEditableModuleConfigPayload file);
    void publishEmptyState();

    std::optional<QString> m_configPath;
    ProjectPathProvider m_currentProjectPath;
    Clock m_clock;
    std::chrono::milliseconds m_pollInterval = defaultPollInterval;

    AgentEditableModuleRecordsByProject m_records;
    AgentEditableModuleSelectionByProject m_selection;
    AgentEditableModuleAuditLogByProject m_auditLog;
    // Carried from the file to every write of it, never shown.
    AgentEditableModuleUndecodableJsonByProject m_undecodableRecords;
    AgentEditableModuleUndecodableJsonByProject m_undecodableAuditEntries;

    QList<AgentEditableModuleRecord> m_publishedRecords;
    std::optional<QUuid> m_publishedSelectedID;
    std::optional<AgentEditableModuleRecord> m_publishedRecord;
    QList<AgentEditableModuleAuditEntry> m_publishedAudit;
    bool m_shouldPrompt = false;
    std::optional<QString> m_lastWriteError;

    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_pollTimer = nullptr;
    std::optional<QString> m_lastKnownFingerprint;
    bool m_suspendedForDemoMode = false;
};

} // namespace qm
