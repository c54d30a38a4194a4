/*
 * Reads and writes the project's own id and brief files, and the per-user file of approval
 * decisions. Public calls that take an optional project path pass it through standardized() first
 * and stop if nothing is left. No contents are cached, so each query goes back to disk. The id and
 * the brief are replaced through a guard that inspects the present file, while an approval is
 * stored by loading the whole map, changing one entry and saving it.
 */
#include "writable/project_local_state.h"

#include "base/quillmarsh_storage_paths.h"
#include "base/regular_file_reading.h"
#include "base/standardized_path.h"
#include "base/utf8.h"
#include "models/json_coding.h"
#include "writable/writable_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace qm::ProjectLocalState {

namespace {

// The standardised path, or nullopt for an absent or empty one.
std::optional<QString> standardized(const std::optional<QString> &projectPath)
{
    if (!projectPath || projectPath->isEmpty())
        return std::nullopt;
    const QString path = standardizedPath(*projectPath);
    // Checked again because the standardised form is what the file paths are built from; with an
    // empty one they would start at "/.quillmarsh".
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// Decides what counts as an id for both currentProjectID() and the guard in ensureProjectID(), so
// the two cannot disagree. A file holding "abc" and a line end gives "abc"; one with only white
// space gives none.
std::optional<QString> projectIDFromContents(const FileContents &contents)
{
    if (contents.status != FileContents::Status::read)
        return std::nullopt;
    const std::optional<QString> text = decodeUtf8Strict(contents.bytes);
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QMap<QString, ApprovalStatus> loadApprovals()
{
    const FileContents contents = readWholeFile(approvalsFilePath());
    if (contents.status != FileContents::Status::read)
        return {};
    const auto payload = ApprovalPayload::decode(contents.bytes);
    // An undecodable file reads as no decisions at all, the same as a missing one.
    return payload ? payload->repoLocalStateByProjectPath : QMap<QString, ApprovalStatus>();
}

void saveApprovals(const QMap<QString, ApprovalStatus> &approvals)
{
    // The check is the decoder that loadApprovals() uses, so a file it would have read as empty is
    // also one the write treats as unreadable.
    writeDataFileKeepingUnreadable(
        approvalsFilePath(), ApprovalPayload{approvals}.encoded(),
        [](const QByteArray &bytes) { return ApprovalPayload::decode(bytes).has_value(); }, Date::now());
}

} // namespace

QString rawValue(ApprovalStatus status)
{
    return status == ApprovalStatus::approved ? QStringLiteral("approved") : QStringLiteral("declined");
}

std::optional<ApprovalStatus> approvalStatusFromRawValue(QStringView raw)
{
    // The match is exact and case-sensitive: "Approved" gives none, which makes decode() reject
    // the file holding it.
    if (raw == u"approved")
        return ApprovalStatus::approved;
    if (raw == u"declined")
        return ApprovalStatus::declined;
    return std::nullopt;
}

QByteArray ApprovalPayload::encoded() const
{
    QJsonObject map;
    // Writes the words from rawValue(), which decode() turns back through
    // approvalStatusFromRawValue(); a change to either word has to be made in both functions.
    for (auto it = repoLocalStateByProjectPath.cbegin(); it != repoLocalStateByProjectPath.cend(); ++it)
        map.insert(it.key(), rawValue(it.value()));
    QJsonObject object;
    object.insert(QLatin1StringView("repoLocalStateByProjectPath"), map);
    return compactJson(object);
}

std::optional<ApprovalPayload> ApprovalPayload::decode(const QByteArray &bytes)
{
    const auto object = parseJsonObject(bytes);
    if (!object)
        return std::nullopt;
    const auto map = jsonObject(*object, QLatin1StringView("repoLocalStateByProjectPath"));
    if (!map)
        return std::nullopt;
    ApprovalPayload payload;
    for (auto it = map->constBegin(); it != map->constEnd(); ++it) {
        // A value that is not a string, such as true, is treated like an unknown word.
        const auto status = it.value().isString() ? approvalStatusFromRawValue(it.value().toString()) : std::nullopt;
        if (!status)
            return std::nullopt;
        payload.repoLocalStateByProjectPath.insert(it.key(), *status);
    }
    return payload;
}

QString approvalsFilePath()
{
    return quillmarshHomeDirectoryPath() + QStringLiteral("/repo-local-state-approvals.json");
}

QString projectFolderPath(const QString &projectPath)
{
    return projectPath + QStringLiteral("/.quillmarsh");
}

QString projectIDFilePath(const QString &projectPath)
{
    return projectFolderPath(projectPath) + QStringLiteral("/project-id");
}

QString agentBriefFilePath(const QString &projectPath)
{
    return projectFolderPath(projectPath) + QStringLiteral("/brief.md");
}

std::optional<QString> currentProjectID(const std::optional<QString> &projectPath)
{
    const auto path = standardized(projectPath);
    if (!path)
        return std::nullopt;
    return projectIDFromContents(readWholeFile(projectIDFilePath(*path)));
}

bool hasRepoLocalState(const std::optional<QString> &projectPath)
{
    const auto path = standardized(projectPath);
    if (!path)
        return false;
    return QFileInfo::exists(projectFolderPath(*path)) || QFileInfo::exists(projectIDFilePath(*path))
        || QFileInfo::exists(agentBriefFilePath(*path));
}

std::optional<QString> ensureProjectID(const std::optional<QString> &projectPath)
{
    const auto path = standardized(projectPath);
    if (!path)
        return std::nullopt;
    // An existing id is returned before anything is created, so calling this again does not touch
    // the folder or the file.
    if (auto id = currentProjectID(*path))
        return id;
    const QString id = newUuidString();
    // The folder has to exist before the file can be written into it; mkpath also accepts one that
    // is already there.
    QDir().mkpath(projectFolderPath(*path));
    // Two instances (or an agent) may create the id at once; the first one on disk wins.
    const GuardedWriteResult result =
        replaceFileIfUnchanged(projectIDFilePath(*path), id.toUtf8(), [](const FileContents &contents) {
            // Allows the write while the file holds no usable id, so a blank one is replaced. If
            // another program has meanwhile written "abc", the write is refused as a conflict and
            // the reread below returns "abc".
            return !projectIDFromContents(contents).has_value();
        });
    if (result == GuardedWriteResult::conflict) {
        if (auto existing = currentProjectID(*path))
            return existing;
    }
    return id;
}

std::optional<QString> loadAgentBrief(const std::optional<QString> &projectPath)
{
    const AgentBriefFile file = readAgentBriefFile(projectPath);
    // Missing and unreadable both become none here; callers who must tell them apart use
    // readAgentBriefFile(). An empty file still counts as text and gives an empty string.
    if (file.state != AgentBriefFile::State::text)
        return std::nullopt;
    return file.text;
}

AgentBriefFile readAgentBriefFile(const std::optional<QString> &projectPath)
{
    const auto path = standardized(projectPath);
    // The defaults describe a missing brief: no text and no date.
    if (!path)
        return {};
    const QString briefPath = agentBriefFilePath(*path);
    const FileContents contents = readWholeFile(briefPath);
    switch (contents.status) {
    case FileContents::Status::missing:
        return {};
    case FileContents::Status::unreadable:
        return {AgentBriefFile::State::unreadable, QString(), fileModificationDate(briefPath)};
    case FileContents::Status::read:
        break;
    }
    std::optional<QString> text = decodeUtf8Strict(contents.bytes);
    // Bytes that were read but are not valid UTF-8 get the same state as a file that could not be
    // opened, so no partly decoded text reaches the caller.
    if (!text)
        return {AgentBriefFile::State::unreadable, QString(), fileModificationDate(briefPath)};
    return {AgentBriefFile::State::text, std::move(*text), fileModificationDate(briefPath)};
}

AgentBriefWriteResult persistAgentBrief(const QString &text, const std::optional<QString> &projectPath,
                                        const QString &expectedText)
{
    const auto path = standardized(projectPath);
    if (!path)
        return AgentBriefWriteResult::unchanged;
    QDir().mkpath(projectFolderPath(*path));
    // Blank expected text stands for no file. A missing brief then matches, but an existing one
    // must still equal the expected text exactly: expecting "" and finding a lone space is a
    // conflict.
    const bool expectMissing = expectedText.trimmed().isEmpty();
    const auto isExpected = [&expectedText, expectMissing](const FileContents &contents) {
        if (contents.status == FileContents::Status::missing)
            return expectMissing;
        // Compared as text, so a byte-order mark does not count as an edit.
        return contents.status == FileContents::Status::read && decodeUtf8Strict(contents.bytes) == expectedText;
    };
    // Trimming only decides between writing and deleting. "Plan " is written with its trailing
    // space, while a lone line end passes no content and so asks for the file's removal.
    const bool blank = text.trimmed().isEmpty();
    switch (replaceFileIfUnchanged(agentBriefFilePath(*path), blank ? std::nullopt : std::optional(text.toUtf8()),
                                   isExpected)) {
    case GuardedWriteResult::written: return AgentBriefWriteResult::written;
    case GuardedWriteResult::removed: return AgentBriefWriteResult::deleted;
    case GuardedWriteResult::unchanged: return AgentBriefWriteResult::unchanged;
    case GuardedWriteResult::conflict: return AgentBriefWriteResult::conflict;
    case GuardedWriteResult::failed: return AgentBriefWriteResult::failed;
    }
    return AgentBriefWriteResult::failed;
}

std::optional<ApprovalStatus> repoLocalStateApproval(const std::optional<QString> &projectPath)
{
    const auto path = standardized(projectPath);
    if (!path)
        return std::nullopt;
    const QMap<QString, ApprovalStatus> approvals = loadApprovals();
    const auto it = approvals.constFind(*path);
    // No entry means that the user has not decided yet, which is different from a stored refusal.
    if (it == approvals.cend())
        return std::nullopt;
    return it.value();
}

void setRepoLocalStateApproval(ApprovalStatus status, const std::optional<QString> &projectPath)
{
    const auto path = standardized(projectPath);
    if (!path)
        return;
    // Loaded afresh right before the change, because the save writes the whole map and the
    // decisions for other projects have to be carried along.
    QMap<QString, ApprovalStatus> approvals = loadApprovals();
    approvals.insert(*path, status);
    saveApprovals(approvals);
}

} // namespace qm::ProjectLocalState
