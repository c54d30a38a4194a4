#pragma once

// Repository-local state: the project's own `.quillmarsh` folder with `project-id`
// (a stable identity that survives moves and clones) and `brief.md` (the Agent Brief,
// which coding agents edit as an ordinary file), and the per-user record of whether
// the user allowed us to create them (~/.quillmarsh/repo-local-state-approvals.json).
// Stateless; every operation standardises the project path first, and an absent or
// empty path does nothing and gives the empty result.

#include "base/date.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <optional>

namespace qm::ProjectLocalState {

enum class ApprovalStatus { approved, declined };
QString rawValue(ApprovalStatus status);
std::optional<ApprovalStatus> approvalStatusFromRawValue(QStringView raw);

// The content of the approvals file, keyed by standardised project path.
struct ApprovalPayload {
    QMap<QString, ApprovalStatus> repoLocalStateByProjectPath;

    QByteArray encoded() const;
    // Any status word other than the two makes the whole file undecodable.
    static std::optional<ApprovalPayload> decode(const QByteArray &bytes);
    bool operator==(const ApprovalPayload &) const = default;
};

// What `.quillmarsh/brief.md` holds right now.
struct AgentBriefFile {
    enum class State { missing, text, unreadable };
    // `unreadable`: it exists but cannot be read or is not UTF-8; such a file is never
    // written over and never taken into the record.
    State state = State::missing;
    QString text;
    std::optional<Date> modifiedAt;
};

QString approvalsFilePath();
QString projectFolderPath(const QString &projectPath);
QString projectIDFilePath(const QString &projectPath);
QString agentBriefFilePath(const QString &projectPath);

// The trimmed text of `project-id`; none when missing, unreadable, not UTF-8 or blank.
// Read fresh on every call and never creates the file.
std::optional<QString> currentProjectID(const std::optional<QString> &projectPath);
// True when anything named `.quillmarsh` exists at the project root (or either file
// inside it does).
bool hasRepoLocalState(const std::optional<QString> &projectPath);
// The current id, or a new upper-case UUID written to `project-id` (never over an id
// another program wrote in the meantime, which is then returned instead).
std::optional<QString> ensureProjectID(const std::optional<QString> &projectPath);

// The whole brief as UTF-8 text, untrimmed; none when missing or unreadable.
std::optional<QString> loadAgentBrief(const std::optional<QString> &projectPath);
AgentBriefFile readAgentBriefFile(const std::optional<QString> &projectPath);

enum class AgentBriefWriteResult { written, deleted, unchanged, conflict, failed };
// Writes `text` as the brief (untrimmed, no line end added), or deletes the file when
// the text is blank; creates the `.quillmarsh` folder in any case. The file is only
// replaced while it still holds `expectedText` (or is missing, when that is blank, as
// we never write a blank brief), so an edit we have not taken over yet is never lost:
// the result is then `conflict` and the file is left as it is.
AgentBriefWriteResult persistAgentBrief(const QString &text, const std::optional<QString> &projectPath,
                                        const QString &expectedText);

// The stored decision for the project; none when undecided or the file is unreadable.
std::optional<ApprovalStatus> repoLocalStateApproval(const std::optional<QString> &projectPath);
// Records the decision, replacing an earlier one. An approvals file that cannot be read
// is moved aside rather than written over.
void setRepoLocalStateApproval(ApprovalStatus status, const std::optional<QString> &projectPath);

} // namespace qm::ProjectLocalState
