/*
 * Keeps each project's writable records, selection and audit log in three in-memory maps and
 * reconciles them with a per-user JSON file and the project's own brief file. A write checks the
 * revision and the writer, changes the maps, saves the JSON, exports the brief and then syncs. A
 * sync runs in the opposite direction: it takes over the JSON file, then the brief, and publishes
 * the current project's part. State changes go through one helper that signals only real
 * differences. The watcher and the poll share one fingerprint and reload only when it moves.
 */
#include "writable/agent_editable_module_store.h"

#include "base/characters.h"
#include "base/quillmarsh_storage_paths.h"
#include "base/standardized_path.h"
#include "models/sidebar_demo_mode.h"
#include "writable/agent_editable_module_naming.h"
#include "writable/writable_files.h"

#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QTimer>
#include <cmath>

namespace qm {

namespace {

// Counted per project key; entries are kept newest first, so cutting at this size drops the
// oldest.
constexpr qsizetype auditLogLimit = 50;

// Local state that already exists is enough without a recorded answer, and an approval is enough
// before any state exists. A declined or missing answer counts only while there is no such state.
bool usesRepoLocalState(const QString &projectPath)
{
    return ProjectLocalState::hasRepoLocalState(projectPath)
        || ProjectLocalState::repoLocalStateApproval(projectPath) == ProjectLocalState::ApprovalStatus::approved;
}

// A negative number brings its own minus sign, so only the plus is added: 5 gives "+5", -3 gives
// "-3" and 0 gives "0".
QString signedCount(qint64 delta)
{
    return (delta > 0 ? QStringLiteral("+") : QString()) + QString::number(delta);
}

} // namespace

QString AgentEditableModuleStore::defaultAgentEditableModuleConfigPath()
{
    return quillmarshHomeDirectoryPath() + QStringLiteral("/agent-editable-module.json");
}

// Until a provider is set there is no current project, so a sync publishes the empty state and a
// write is refused with noProjectContext.
AgentEditableModuleStore::AgentEditableModuleStore(std::optional<QString> configPath, QObject *parent)
    : QObject(parent)
    , m_configPath(std::move(configPath))
    , m_currentProjectPath([] { return std::optional<QString>(); })
    , m_clock(&Date::now)
{
}

// The watcher and the timer are created as children of this object, so QObject's destructor
// deletes them.
AgentEditableModuleStore::~AgentEditableModuleStore() = default;

void AgentEditableModuleStore::setCurrentProjectPathProvider(ProjectPathProvider provider)
{
    m_currentProjectPath = std::move(provider);
}

// The clock stamps records and is also handed to decoding and saving, so replacing it moves all of
// these together.
void AgentEditableModuleStore::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void AgentEditableModuleStore::setPollInterval(std::chrono::milliseconds interval)
{
    m_pollInterval = interval;
}

// An empty path is folded into "no project", so callers have a single case to test.
std::optional<QString> AgentEditableModuleStore::currentProjectPath() const
{
    std::optional<QString> path = m_currentProjectPath();
    if (path && path->isEmpty())
        return std::nullopt;
    return path;
}

// An equal value raises no signal, which lets a sync run often without redrawing anything. The
// value is stored before the signal, so a directly connected listener reads the new one. Both
// parameters must deduce the same T, hence the spelled-out empty optionals and lists at the call
// sites.
template <typename T>
void AgentEditableModuleStore::assign(T &slot, T value, Field field)
{
    if (slot == value)
        return;
    slot = std::move(value);
    emit changed(field);
}

void AgentEditableModuleStore::replaceMaps(AgentEditableModuleConfigPayload file)
{
    // The undecodable parts go in before the first signal, so a save started by a listener already
    // carries those that belong to this file.
    m_undecodableRecords = std::move(file.undecodableRecordsByProjectPath);
    m_undecodableAuditEntries = std::move(file.undecodableAuditEntriesByProjectPath);
    assign(m_records, std::move(file.recordsByProjectPath), Field::RecordsByProjectPath);
    // A file without a selection or audit section empties that map; keeping the old one would mix
    // two states.
    assign(m_selection, file.selectedRecordIDByProjectPath.value_or(AgentEditableModuleSelectionByProject()),
           Field::SelectedRecordIDByProjectPath);
    assign(m_auditLog, file.auditLogByProjectPath.value_or(AgentEditableModuleAuditLogByProject()),
           Field::AuditLogByProjectPath);
}

// Loading and saving

void AgentEditableModuleStore::loadAgentEditableModuleConfiguration()
{
    // With no location the maps are emptied, and no signal follows when they were empty already.
    if (!m_configPath) {
        replaceMaps({});
        return;
    }
    const FileContents contents = readWholeFile(*m_configPath);
    // A missing file counts as an empty one, so deleting it empties the maps at the next load,
    // unlike a file that exists but cannot be read.
    if (contents.status == FileContents::Status::missing) {
        replaceMaps({});
        return;
    }
    // A file we cannot read or decode (a half-written copy, a newer format) leaves
    // memory as it is; at start memory is empty anyway. The next save moves it aside.
    if (contents.status != FileContents::Status::read)
        return;
    std::optional<AgentEditableModuleConfigPayload> payload =
        AgentEditableModuleConfigPayload::decode(contents.bytes, m_clock());
    if (!payload)
        return;
    replaceMaps(std::move(*payload));
    // The file is written back only when a name really changed; an ordinary load leaves it
    // untouched.
    if (normalizeAgentEditableModuleRecordsIfNeeded())
        persistAgentEditableModuleConfiguration();
}

// Each name is folded first and then made unique against the records already rebuilt, so the
// earlier record keeps the plain name. For example "brief" followed by "Agent Brief" becomes
// "Agent Brief" and "Agent Brief 2". A second run changes nothing there, so loading does not save
// again and again.
bool AgentEditableModuleStore::normalizeAgentEditableModuleRecordsIfNeeded()
{
    bool renamed = false;
    AgentEditableModuleRecordsByProject records = m_records;
    for (auto it = records.begin(); it != records.end(); ++it) {
        QList<AgentEditableModuleRecord> rebuilt;
        rebuilt.reserve(it.value().size());
        for (AgentEditableModuleRecord record : it.value()) {
            const QString name = uniqueAgentEditableModuleName(normalizedLegacyAgentEditableModuleName(record.name),
                                                               rebuilt, record.id);
            if (name != record.name) {
                record.name = name;
                renamed = true;
            }
            rebuilt.append(std::move(record));
        }
        it.value() = std::move(rebuilt);
    }
    assign(m_records, std::move(records), Field::RecordsByProjectPath);
    return renamed;
}

std::optional<QString> AgentEditableModuleStore::persistAgentEditableModuleConfiguration()
{
    // A skipped save looks like a successful one to the caller, and the last write error stays as
    // it was.
    if (!m_configPath || m_suspendedForDemoMode)
        return std::nullopt;
    // The undecodable records and audit entries are written along with the decoded maps; left out
    // here, they would vanish from the file at the first save.
    const AgentEditableModuleConfigPayload payload{AgentEditableModuleConfigPayload::currentVersion, m_records,
                                                   m_selection, m_auditLog, m_undecodableRecords,
                                                   m_undecodableAuditEntries};
    const Date now = m_clock();
    // The callback tells the writer whether the bytes now on disk can be decoded, which separates
    // a file that may be replaced from one that must be kept.
    std::optional<QString> error = writeDataFileKeepingUnreadable(
        *m_configPath, payload.encoded(),
        [now](const QByteArray &bytes) { return AgentEditableModuleConfigPayload::decode(bytes, now).has_value(); },
        now);
    // A successful write assigns an empty optional, which clears an earlier error.
    assign(m_lastWriteError, error, Field::LastWriteError);
    return error;
}

// Keys, selection, audit log

std::optional<QString> AgentEditableModuleStore::resolvedAgentEditableModuleProjectKey(
    const std::optional<QString> &path, const std::optional<QStringList> &availableKeys) const
{
    if (!path || path->isEmpty())
        return std::nullopt;
    const QString standardized = standardizedPath(*path);
    // Only keys of the records map are candidates; a project known just by its selection or audit
    // log is not found this way.
    const QStringList keys = availableKeys ? *availableKeys : m_records.keys();
    // An exact match wins even when a longer related key exists, such as one for a subfolder.
    if (keys.contains(standardized))
        return standardized;
    std::optional<QString> best;
    for (const QString &key : keys) {
        // The added slash makes whole folder names match: "/work/app" is related to
        // "/work/app/src" but not to "/work/app2".
        const bool related = standardized.startsWith(key + u'/') || key.startsWith(standardized + u'/');
        // The longest related key is the closest one. With keys "/work" and "/work/app", the path
        // "/work/app/src" resolves to "/work/app". On equal length the first one found stays.
        if (related && (!best || key.size() > best->size()))
            best = key;
    }
    // With no related key the path itself becomes the key, so a non-empty path always gives a
    // result and a new project starts under its own path.
    return best ? best : std::optional<QString>(standardized);
}

// Gives no index only for an empty list. A project without a selection, or one whose selected ID
// is no longer in the list, falls back to the first record.
std::optional<qsizetype> AgentEditableModuleStore::selectedAgentEditableModuleIndex(
    const QList<AgentEditableModuleRecord> &records, const QString &projectKey) const
{
    if (records.isEmpty())
        return std::nullopt;
    const auto selected = m_selection.constFind(projectKey);
    if (selected == m_selection.cend())
        return 0;
    for (qsizetype index = 0; index < records.size(); ++index) {
        if (records[index].id == selected.value())
            return index;
    }
    return 0;
}

void AgentEditableModuleStore::appendAgentEditableModuleAuditEntry(const AgentEditableModuleAuditEntry &entry,
                                                                   const QString &projectKey)
{
    AgentEditableModuleAuditLogByProject logs = m_auditLog;
    // Indexing creates an empty list for a project that has no log yet.
    QList<AgentEditableModuleAuditEntry> &log = logs[projectKey];
    log.prepend(entry);
    // The newest entry is at the front, so a 51st entry pushes out the one at the end.
    if (log.size() > auditLogLimit)
        log.resize(auditLogLimit);
    assign(m_auditLog, std::move(logs), Field::AuditLogByProjectPath);
}

QString AgentEditableModuleStore::auditSummary(AgentEditableModuleAuditAction action, const QString &previousContent,
                                               const QString &nextContent)
{
    // Lengths are compared over the whole texts, so growing from 10 to 14 characters reads "+4".
    const qint64 previousLength = characterCount(previousContent);
    const qint64 delta = characterCount(nextContent) - previousLength;
    switch (action) {
    case AgentEditableModuleAuditAction::replace:
        return delta == 0 ? QStringLiteral("Replaced content with no size change.")
                          : QStringLiteral("Replaced content (%1 chars).").arg(signedCount(delta));
    case AgentEditableModuleAuditAction::append:
        // For an append the difference also covers the blank line put between the old and the new
        // text; the floor of 0 keeps a negative count out of the sentence.
        return QStringLiteral("Appended %1 chars.").arg(std::max<qint64>(delta, 0));
    case AgentEditableModuleAuditAction::patch:
        return delta == 0 ? QStringLiteral("Patched content with no size change.")
                          : QStringLiteral("Patched content (%1 chars).").arg(signedCount(delta));
    case AgentEditableModuleAuditAction::clear:
        // Reports what was there before, since the text that follows a clear is empty.
        return QStringLiteral("Cleared %1 chars.").arg(previousLength);
    case AgentEditableModuleAuditAction::writesEnabled:
        return QStringLiteral("Agent writes enabled.");
    case AgentEditableModuleAuditAction::writesDisabled:
        return QStringLiteral("Agent writes disabled.");
    }
    return QString();
}

// The write

AgentEditableModuleWriteResult
AgentEditableModuleStore::applyAgentEditableModuleWrite(const AgentEditableModuleWriteRequest &request)
{
    using Error = AgentEditableModuleWriteError;
    // Refusals made through this return no record. All but the one for a failed save happen before
    // any map is touched.
    const auto refuse = [](Error error) { return AgentEditableModuleWriteResult{std::nullopt, error}; };
    if (m_suspendedForDemoMode)
        return refuse(Error::of(Error::Kind::demoModeActive));

    // The raw path is kept for the calls into the repository, while the key addresses the maps;
    // the two differ when the records live under a parent or child folder.
    const std::optional<QString> projectPath = currentProjectPath();
    const std::optional<QString> key = resolvedAgentEditableModuleProjectKey(projectPath);
    if (!projectPath || !key)
        return refuse(Error::of(Error::Kind::noProjectContext));

    QList<AgentEditableModuleRecord> records = m_records.value(*key);
    const std::optional<qsizetype> index = selectedAgentEditableModuleIndex(records, *key);
    // This points into the local copy, not into the map. Appending to the list could leave it
    // dangling, and that happens only in the branch where it is null.
    const AgentEditableModuleRecord *current = index ? &records[*index] : nullptr;
    const qint64 currentRevision = current ? current->revision : 0;
    const QString previous = current ? current->content : QString();

    // Without an expected revision the write goes ahead whatever the record holds. With 3 expected
    // and the record at 4 it is refused, and the error carries both numbers.
    if (request.expectedRevision && *request.expectedRevision != currentRevision)
        return refuse(Error::revisionConflict(request.expectedRevision, currentRevision));
    // The switch holds back every writer but the user. A project without a record has no switch
    // yet, so an agent may create the first one.
    if (request.writer.source != AgentEditableModuleWriterSource::user && current && !current->agentWritesEnabled)
        return refuse(Error::of(Error::Kind::writesDisabled));

    QString next;
    switch (request.mode) {
    case AgentEditableModuleWriteMode::replace:
        next = request.content;
        break;
    case AgentEditableModuleWriteMode::append:
        // The blank line separates the old text from the new; an empty record takes the content
        // alone, with no leading blank lines.
        next = previous.isEmpty() ? request.content : previous + QStringLiteral("\n\n") + request.content;
        break;
    case AgentEditableModuleWriteMode::patch: {
        // An empty match would be found at position 0 and turn the patch into an insertion at the
        // start. An empty replacement is allowed and deletes the match; only an absent one is
        // refused.
        if (!request.match || request.match->isEmpty() || !request.replacement)
            return refuse(Error::of(Error::Kind::invalidPatch));
        const qsizetype at = previous.indexOf(*request.match);
        if (at < 0)
            return refuse(Error::of(Error::Kind::patchTargetNotFound));
        next = previous;
        // Replacing by position changes the first occurrence only; replacing by text would change
        // every one.
        next.replace(at, request.match->size(), *request.replacement);
        break;
    }
    case AgentEditableModuleWriteMode::clear:
        break;
    }
    // Blank text is stored as empty text; otherwise exactly as given.
    const QString stored = next.trimmed().isEmpty() ? QString() : next;
    const Date now = m_clock();
    // Put back when the file cannot be written, so memory never claims what the file lacks.
    AgentEditableModuleRecordsByProject recordsBefore = m_records;
    AgentEditableModuleSelectionByProject selectionBefore = m_selection;
    AgentEditableModuleAuditLogByProject auditLogBefore = m_auditLog;

    // The first write creates the record even when its text is empty, for instance a clear in a
    // project that has none, and it starts at revision 1.
    if (!current) {
        AgentEditableModuleRecord record;
        record.id = QUuid::createUuid();
        record.name = agentBriefName.toString();
        record.scopeKey = *key;
        record.content = stored;
        record.updatedAt = now;
        record.updatedBy = request.writer;
        record.revision = 1;
        records.append(record);
        AgentEditableModuleSelectionByProject selection = m_selection;
        selection.insert(*key, record.id);
        // The selection is announced before the records map holds the new record, so a listener
        // may briefly see an ID it cannot find.
        assign(m_selection, std::move(selection), Field::SelectedRecordIDByProjectPath);
    } else {
        AgentEditableModuleRecord record = *current;
        record.scopeKey = *key;
        // Task items survive only in a markdown record that still has text; for another format, or
        // once the text is gone, they would describe content that no longer exists.
        if (record.contentFormat != AgentEditableModuleContentFormat::markdown || stored.isEmpty())
            record.taskItems.clear();
        record.content = stored;
        record.updatedAt = now;
        record.updatedBy = request.writer;
        record.revision = currentRevision + 1;
        records[*index] = std::move(record);
    }
    AgentEditableModuleRecordsByProject allRecords = m_records;
    allRecords.insert(*key, records);
    assign(m_records, std::move(allRecords), Field::RecordsByProjectPath);

    // Looked up again through the selection, which by now names a new record as well, so both
    // branches lead to the record just written.
    const AgentEditableModuleRecord result = records[selectedAgentEditableModuleIndex(records, *key).value_or(0)];
    // The outcome decides the logged action: a replace or patch that leaves only blank text is
    // logged as a clear.
    const AgentEditableModuleAuditAction action =
        stored.isEmpty() ? AgentEditableModuleAuditAction::clear : auditAction(request.mode);
    appendAgentEditableModuleAuditEntry({result.revision, action, result.updatedAt, request.writer,
                                         auditSummary(action, previous, stored), characterCount(result.content)},
                                        *key);
    // The file first: the sync takes the file over whenever it differs from memory.
    if (const std::optional<QString> failure = persistAgentEditableModuleConfiguration()) {
        // Each map that changed is announced a second time here, so listeners return to the old
        // state too. A record that went from revision 4 to 5 is at 4 again, while the last write
        // error stays set.
        assign(m_records, std::move(recordsBefore), Field::RecordsByProjectPath);
        assign(m_selection, std::move(selectionBefore), Field::SelectedRecordIDByProjectPath);
        assign(m_auditLog, std::move(auditLogBefore), Field::AuditLogByProjectPath);
        return refuse(Error::saveFailed(*failure));
    }
    // The export has to come before the sync. With the old text still in the brief file, the sync
    // would take that text back into the record.
    persistRepoLocalAgentBriefIfNeeded(result, *projectPath, previous);
    syncAgentEditableModuleForCurrentProject();
    // This copy was made before the sync, so the stored record may already be newer if the sync
    // took over an edit of the brief file.
    return {result, std::nullopt};
}

AgentEditableModuleWriteResult AgentEditableModuleStore::clearShownAgentEditableModule(const QString &projectPath,
                                                                                      std::optional<qint64> shownRevision)
{
    using Error = AgentEditableModuleWriteError;
    // Demo mode's refusal comes first, as for every write: it says why nothing changed.
    if (!m_suspendedForDemoMode) {
        const std::optional<QString> current = currentProjectPath();
        // Both sides are standardised, so two spellings of the same folder do not count as
        // different projects.
        if (!current || standardizedPath(*current) != standardizedPath(projectPath))
            return {std::nullopt, Error::of(Error::Kind::noProjectContext)};
    }
    AgentEditableModuleWriteRequest request;
    request.mode = AgentEditableModuleWriteMode::clear;
    // A project without a record is at revision 0 for the check.
    request.expectedRevision = shownRevision.value_or(0);
    // Writing as the user lets the clear through even when agent writes are switched off for the
    // record.
    request.writer = AgentEditableModuleWriter::user();
    return applyAgentEditableModuleWrite(request);
}

// Sync

void AgentEditableModuleStore::publishEmptyState()
{
    // Only the published values are reset; the maps keep the data of every project for when one is
    // current again.
    assign(m_shouldPrompt, false, Field::ShouldPromptForRepoLocalStateApproval);
    assign(m_publishedRecords, QList<AgentEditableModuleRecord>(), Field::AgentEditableModuleRecords);
    assign(m_publishedSelectedID, std::optional<QUuid>(), Field::SelectedAgentEditableModuleID);
    assign(m_publishedRecord, std::optional<AgentEditableModuleRecord>(), Field::AgentEditableModuleRecord);
    assign(m_publishedAudit, QList<AgentEditableModuleAuditEntry>(), Field::AgentEditableModuleAuditEntries);
}

void AgentEditableModuleStore::syncAgentEditableModuleForCurrentProject()
{
    if (m_suspendedForDemoMode)
        return;
    // The per-user file is taken over first and the brief file second, so where both hold a
    // different text the one in the repository wins.
    refreshAgentEditableModuleCurrentProjectFromDiskIfNeeded();

    const std::optional<QString> projectPath = currentProjectPath();
    if (!projectPath) {
        publishEmptyState();
        return;
    }
    syncRepoLocalStateApprovalPrompt(*projectPath);

    // The path is present and not empty at this point, so a key always comes back and can be
    // dereferenced.
    const QString key = *resolvedAgentEditableModuleProjectKey(projectPath);
    QList<AgentEditableModuleRecord> records = m_records.value(key);
    // The brief sync edits this local list only. It must go back into the map and be saved, or the
    // next refresh would find the file different and drop the change.
    if (syncRepoLocalAgentBrief(*projectPath, key, records)) {
        AgentEditableModuleRecordsByProject allRecords = m_records;
        allRecords.insert(key, records);
        assign(m_records, std::move(allRecords), Field::RecordsByProjectPath);
        persistAgentEditableModuleConfiguration();
    }

    assign(m_publishedRecords, records, Field::AgentEditableModuleRecords);
    // The index is found after the brief sync, which may have put a new record at the front and
    // shifted the others.
    const std::optional<qsizetype> index = selectedAgentEditableModuleIndex(records, key);
    const std::optional<QUuid> selectedID = index ? std::optional(records[*index].id) : std::nullopt;
    assign(m_publishedSelectedID, selectedID, Field::SelectedAgentEditableModuleID);
    if (selectedID) {
        AgentEditableModuleSelectionByProject selection = m_selection;
        // Records the fallback as well: when the stored ID is missing or stale, the first record
        // becomes the selection in memory. Nothing is saved here for that alone.
        selection.insert(key, *selectedID);
        assign(m_selection, std::move(selection), Field::SelectedRecordIDByProjectPath);
        assign(m_publishedRecord, std::optional(records[*index]), Field::AgentEditableModuleRecord);
    } else {
        assign(m_publishedRecord, std::optional<AgentEditableModuleRecord>(), Field::AgentEditableModuleRecord);
    }
    assign(m_publishedAudit, m_auditLog.value(key), Field::AgentEditableModuleAuditEntries);
}

void AgentEditableModuleStore::refreshAgentEditableModuleCurrentProjectFromDiskIfNeeded()
{
    // Stays empty when the file is missing, so a deleted file compares as a project without
    // records.
    AgentEditableModuleConfigPayload file;
    if (m_configPath) {
        const FileContents contents = readWholeFile(*m_configPath);
        if (contents.status == FileContents::Status::unreadable)
            return;
        if (contents.status == FileContents::Status::read) {
            // An undecodable file says nothing about what the projects hold: keep memory.
            std::optional<AgentEditableModuleConfigPayload> decoded =
                AgentEditableModuleConfigPayload::decode(contents.bytes, m_clock());
            if (!decoded)
                return;
            file = std::move(*decoded);
        }
    }
    const AgentEditableModuleSelectionByProject fileSelection =
        file.selectedRecordIDByProjectPath.value_or(AgentEditableModuleSelectionByProject());
    const AgentEditableModuleAuditLogByProject fileAudit =
        file.auditLogByProjectPath.value_or(AgentEditableModuleAuditLogByProject());

    // Resolved against the keys of the file, not those in memory, because another process may have
    // added the project there. If the file knows only "/work", the project "/work/app" is compared
    // under "/work".
    const std::optional<QString> key =
        resolvedAgentEditableModuleProjectKey(currentProjectPath(), file.recordsByProjectPath.keys());
    if (!key) {
        // Without a project there is no part to compare, so the file is taken whole, provided
        // memory holds records or audit entries.
        if (!m_records.isEmpty() || !m_auditLog.isEmpty())
            replaceMaps(std::move(file));
        return;
    }
    const auto selectionOf = [](const AgentEditableModuleSelectionByProject &map, const QString &projectKey) {
        const auto it = map.constFind(projectKey);
        return it == map.cend() ? std::optional<QUuid>() : std::optional<QUuid>(it.value());
    };
    // Only the current project's records, selection and audit log decide whether to reload, but a
    // reload then replaces the maps of all projects.
    if (file.recordsByProjectPath.value(*key) == m_records.value(*key)
        && selectionOf(fileSelection, *key) == selectionOf(m_selection, *key)
        && fileAudit.value(*key) == m_auditLog.value(*key))
        return;
    replaceMaps(std::move(file));
}

void AgentEditableModuleStore::syncRepoLocalStateApprovalPrompt(const QString &projectPath)
{
    // Asks only while the question is open: either answer ends the prompt, and so does local state
    // that already exists.
    const bool prompt = !projectPath.isEmpty() && !ProjectLocalState::hasRepoLocalState(projectPath)
        && !ProjectLocalState::repoLocalStateApproval(projectPath).has_value();
    assign(m_shouldPrompt, prompt, Field::ShouldPromptForRepoLocalStateApproval);
}

bool AgentEditableModuleStore::syncRepoLocalAgentBrief(const QString &projectPath, const QString &projectKey,
                                                       QList<AgentEditableModuleRecord> &records)
{
    if (!usesRepoLocalState(projectPath))
        return false;
    ProjectLocalState::ensureProjectID(projectPath);

    using BriefState = ProjectLocalState::AgentBriefFile::State;
    const ProjectLocalState::AgentBriefFile brief = ProjectLocalState::readAgentBriefFile(projectPath);
    // A brief we cannot read as UTF-8 text is someone's data: neither take it into the
    // record nor write over it.
    if (brief.state == BriefState::unreadable)
        return false;
    const std::optional<qsizetype> primary = primaryAgentBriefIndex(records);

    if (brief.state == BriefState::missing) {
        // Deleted behind our back: put the brief back (never over a file that appeared).
        if (primary && !records[*primary].content.trimmed().isEmpty())
            ProjectLocalState::persistAgentBrief(records[*primary].content, projectPath, QString());
        // The records were not changed, whether or not the file was put back, so the caller has
        // nothing to save.
        return false;
    }

    // Falls back to the present when the file gives no modification time.
    const Date modifiedAt = brief.modifiedAt.value_or(m_clock());
    if (primary) {
        AgentEditableModuleRecord &record = records[*primary];
        const bool same = record.content == brief.text;
        const double drift = modifiedAt.secondsSince(record.updatedAt);
        // A difference of up to one second counts as the same moment, so 0.4 seconds of drift with
        // equal text by the user changes nothing. The three conditions must hold together.
        if (std::fabs(drift) <= 1.0 && record.updatedBy.source == AgentEditableModuleWriterSource::user && same)
            return false;
        record.content = brief.text;
        record.updatedAt = modifiedAt;
        record.updatedBy = AgentEditableModuleWriter::user();
        // The revision follows the text alone. A file touched five minutes later with the same
        // text updates time and writer, yet a revision a caller still holds keeps matching.
        if (!same)
            record.revision += 1;
        return true;
    }

    AgentEditableModuleRecord record;
    record.id = QUuid::createUuid();
    record.name = uniqueAgentEditableModuleName(agentBriefName.toString(), records);
    record.scopeKey = projectKey;
    record.content = brief.text;
    record.updatedAt = modifiedAt;
    record.updatedBy = AgentEditableModuleWriter::user();
    record.revision = 1;
    // Placed first, because the first matching record is the primary one and also the default
    // selection.
    records.prepend(record);
    AgentEditableModuleSelectionByProject selection = m_selection;
    selection.insert(projectKey, record.id);
    // Only the selection is stored here; the caller puts the changed list into the records map.
    assign(m_selection, std::move(selection), Field::SelectedRecordIDByProjectPath);
    return true;
}

void AgentEditableModuleStore::persistRepoLocalAgentBriefIfNeeded(const AgentEditableModuleRecord &record,
                                                                  const QString &projectPath,
                                                                  const QString &previousContent)
{
    // Names are folded before the comparison, so a markdown record still called "brief" is
    // exported, while "Agent Brief 2" is not.
    if (record.contentFormat != AgentEditableModuleContentFormat::markdown
        || normalizedLegacyAgentEditableModuleName(record.name) != agentBriefName)
        return;
    if (!usesRepoLocalState(projectPath))
        return;
    ProjectLocalState::ensureProjectID(projectPath);
    // Replaced only while the file still holds what the record held before this write;
    // otherwise an edit we have not taken over yet is there, and the sync that follows
    // every write takes it over instead of losing it.
    ProjectLocalState::persistAgentBrief(record.content, projectPath, previousContent);
}

void AgentEditableModuleStore::answerRepoLocalStateApproval(ProjectLocalState::ApprovalStatus status)
{
    if (m_suspendedForDemoMode) {
        // This method returns nothing, so the refusal can reach the user only through the signal.
        emit editRefused(demoModeRefusedEditText());
        return;
    }
    const std::optional<QString> projectPath = currentProjectPath();
    if (!projectPath)
        return;
    ProjectLocalState::setRepoLocalStateApproval(status, projectPath);
    assign(m_shouldPrompt, false, Field::ShouldPromptForRepoLocalStateApproval);
    // Declining changes no record, so only an approval needs the sync that brings record and brief
    // file together.
    if (status == ProjectLocalState::ApprovalStatus::approved)
        syncAgentEditableModuleForCurrentProject();
}

// Change detection

void AgentEditableModuleStore::startAgentEditableModuleWatcher()
{
    // Stopping first keeps a second start from leaving two watchers that report the same change.
    stopAgentEditableModuleWatcher();
    if (!m_configPath)
        return;
    // The folder is watched instead of the file because a file watch ends when the file is removed
    // or replaced. It must exist before it can be added, so it is created if needed.
    const QString folder = QFileInfo(*m_configPath).absolutePath();
    QDir().mkpath(folder);
    // The folder holds other busy files (hook context, history), so an event only costs
    // a fingerprint; the poll stays the fallback when the folder cannot be watched.
    auto *watcher = new QFileSystemWatcher(this);
    if (!watcher->addPath(folder)) {
        delete watcher;
        return;
    }
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, [this] { pollAgentEditableModuleConfiguration(); });
    // Set only once the folder was added, so a null pointer means that nothing is being watched.
    m_watcher = watcher;
}

void AgentEditableModuleStore::stopAgentEditableModuleWatcher()
{
    // Deleting a null pointer does nothing, so stopping without a start is fine.
    delete m_watcher;
    m_watcher = nullptr;
}

void AgentEditableModuleStore::startAgentEditableModulePolling()
{
    // A repeated start replaces the timer instead of adding a second one, and the new timer picks
    // up the current interval.
    delete m_pollTimer;
    m_pollTimer = nullptr;
    // Only a real change after this moment reloads.
    m_lastKnownFingerprint = currentAgentEditableModuleFileFingerprint();
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(m_pollInterval);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { pollAgentEditableModuleConfiguration(); });
    m_pollTimer->start();
}

void AgentEditableModuleStore::pollAgentEditableModuleConfiguration()
{
    // Returns before the fingerprint is stored, so a change made during demo mode still shows as
    // one afterwards.
    if (m_suspendedForDemoMode)
        return;
    const std::optional<QString> fingerprint = currentAgentEditableModuleFileFingerprint();
    if (fingerprint == m_lastKnownFingerprint)
        return;
    m_lastKnownFingerprint = fingerprint;
    loadAgentEditableModuleConfiguration();
    // Taken again because the load may have saved folded names; otherwise that save would pass for
    // a change made by others.
    m_lastKnownFingerprint = currentAgentEditableModuleFileFingerprint();
    syncAgentEditableModuleForCurrentProject();
}

std::optional<QString> AgentEditableModuleStore::currentAgentEditableModuleFileFingerprint() const
{
    QStringList components;
    if (m_configPath)
        components.append(fileFingerprintComponent(*m_configPath, QStringLiteral("config")));
    if (const std::optional<QString> projectPath = currentProjectPath()) {
        const QString standardized = standardizedPath(*projectPath);
        // With the path in the fingerprint, switching projects counts as a change even when no
        // file was touched.
        components.append(QStringLiteral("project:") + standardized);
        components.append(
            fileFingerprintComponent(ProjectLocalState::agentBriefFilePath(standardized), QStringLiteral("brief")));
    }
    // Happens only when there is neither a file location nor a current project.
    if (components.isEmpty())
        return std::nullopt;
    return components.join(u'|');
}

} // namespace qm
