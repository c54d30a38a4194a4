#pragma once

// The writable module records (the Agent Brief and its siblings), their audit log and
// the payload of ~/.quillmarsh/agent-editable-module.json. Plain values compared field
// by field. Reading is lenient: files of earlier versions (a single record instead of
// a list, text ids, dates in other epochs or units, writer aliases) read correctly.

#include "base/date.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <optional>

namespace qm {

enum class AgentEditableModuleContentFormat { markdown, checklist, kanban };
QString rawValue(AgentEditableModuleContentFormat format);
std::optional<AgentEditableModuleContentFormat> agentEditableModuleContentFormatFromRawValue(QStringView raw);

enum class AgentEditableModuleWriterSource { user, claude, codex };
QString rawValue(AgentEditableModuleWriterSource source);

enum class AgentEditableModuleAuditAction { replace, append, patch, clear, writesEnabled, writesDisabled };
QString rawValue(AgentEditableModuleAuditAction action);
std::optional<AgentEditableModuleAuditAction> agentEditableModuleAuditActionFromRawValue(QStringView raw);

enum class AgentEditableTaskStatus { todo, inProgress, blocked, done };
QString rawValue(AgentEditableTaskStatus status);
std::optional<AgentEditableTaskStatus> agentEditableTaskStatusFromRawValue(QStringView raw);

enum class AgentEditableModuleExternalSourceKind { tarvoProjectTasks };
QString rawValue(AgentEditableModuleExternalSourceKind kind);

// Who made a change.
struct AgentEditableModuleWriter {
    AgentEditableModuleWriterSource source = AgentEditableModuleWriterSource::user;
    std::optional<QString> sessionID;
    std::optional<QString> paneID;

    static AgentEditableModuleWriter user() { return {}; }
    QJsonObject toJson() const;
    // Source texts are folded: "Claude Code", "openai_codex" and the like name their
    // agent, anything unknown reads as the user.
    static std::optional<AgentEditableModuleWriter> fromJson(const QJsonObject &object);
    bool operator==(const AgentEditableModuleWriter &) const = default;
};

struct AgentEditableTaskItem {
    QUuid id;
    QString title;
    std::optional<QString> detail;
    AgentEditableTaskStatus status = AgentEditableTaskStatus::todo;

    QJsonObject toJson() const;
    static std::optional<AgentEditableTaskItem> fromJson(const QJsonObject &object);
    bool operator==(const AgentEditableTaskItem &) const = default;
};

// A link to an outside task source; stored and carried along, never set here.
struct AgentEditableModuleExternalSource {
    AgentEditableModuleExternalSourceKind kind = AgentEditableModuleExternalSourceKind::tarvoProjectTasks;
    std::optional<QString> projectID;
    std::optional<QString> projectName;
    std::optional<Date> refreshedAt;

    QJsonObject toJson() const;
    static std::optional<AgentEditableModuleExternalSource> fromJson(const QJsonObject &object, Date now = Date::now());
    bool operator==(const AgentEditableModuleExternalSource &) const = default;
};

struct AgentEditableModuleRecord {
    QUuid id;
    QString name;
    QString scopeKey;
    AgentEditableModuleContentFormat contentFormat = AgentEditableModuleContentFormat::markdown;
    QString content;
    QList<AgentEditableTaskItem> taskItems;
    Date updatedAt;
    AgentEditableModuleWriter updatedBy;
    qint64 revision = 1;
    bool agentWritesEnabled = true;
    std::optional<AgentEditableModuleExternalSource> externalSource;

    QJsonObject toJson() const;
    // `now` decides between the two epochs of older date numbers.
    static std::optional<AgentEditableModuleRecord> fromJson(const QJsonObject &object, Date now = Date::now());
    bool operator==(const AgentEditableModuleRecord &) const = default;
};

struct AgentEditableModuleAuditEntry {
    qint64 revision = 0;
    AgentEditableModuleAuditAction action = AgentEditableModuleAuditAction::replace;
    Date timestamp;
    AgentEditableModuleWriter writer;
    QString summary;
    qint64 contentLength = 0;

    // "<revision>|<seconds since 1970, shortest form>|<action>", for view lists; not stored.
    QString id() const;
    QJsonObject toJson() const;
    static std::optional<AgentEditableModuleAuditEntry> fromJson(const QJsonObject &object, Date now = Date::now());
    bool operator==(const AgentEditableModuleAuditEntry &) const = default;
};

using AgentEditableModuleRecordsByProject = QMap<QString, QList<AgentEditableModuleRecord>>;
using AgentEditableModuleSelectionByProject = QMap<QString, QUuid>;
using AgentEditableModuleAuditLogByProject = QMap<QString, QList<AgentEditableModuleAuditEntry>>;
// Per project, the JSON texts of list elements (records, audit entries) that this
// version cannot decode (a newer format, a hand edit), exactly as they were read: kept so
// that writing the file never drops or alters them.
using AgentEditableModuleUndecodableJsonByProject = QMap<QString, QList<QByteArray>>;

// The whole agent-editable-module.json.
struct AgentEditableModuleConfigPayload {
    static constexpr qint64 currentVersion = 3;

    qint64 version = currentVersion;
    AgentEditableModuleRecordsByProject recordsByProjectPath;
    std::optional<AgentEditableModuleSelectionByProject> selectedRecordIDByProjectPath;
    std::optional<AgentEditableModuleAuditLogByProject> auditLogByProjectPath;
    AgentEditableModuleUndecodableJsonByProject undecodableRecordsByProjectPath;
    AgentEditableModuleUndecodableJsonByProject undecodableAuditEntriesByProjectPath;

    // Either the whole payload or nothing: a record or audit entry that cannot be read is
    // set aside with its project (the project's other elements and every other project
    // still read), but a bad version, records map or audit map fails the whole file.
    // Without the file's text, what is set aside keeps the text Qt writes for it.
    static std::optional<AgentEditableModuleConfigPayload> fromJson(const QJsonObject &object, Date now = Date::now());
    // Compact JSON, as the file is written: each project's list holds its decoded
    // elements followed by the ones set aside, whose text goes back as it was read.
    QByteArray encoded() const;
    static std::optional<AgentEditableModuleConfigPayload> decode(const QByteArray &bytes, Date now = Date::now());
    bool operator==(const AgentEditableModuleConfigPayload &) const = default;
};

// The identifier an older file's text id stands for: the UUID itself when the text is
// one, else the first 16 bytes of the SHA-256 of its UTF-8 bytes, so that a record and
// a selection naming it by the same old text stay matched from one read to the next.
QUuid legacyIdentifierUUID(const QString &text);

// A stored date number: milliseconds when larger than 1e10 in magnitude, then seconds
// since 2001 or since 1970, whichever lies nearer to `now` (2001 on a tie).
Date resolvedStoredDate(double seconds, Date now = Date::now());

// Reads a date stored as a number, or as text holding a number; nullopt otherwise.
std::optional<Date> decodeFlexibleDate(const QJsonObject &object, QLatin1StringView key, Date now = Date::now());

} // namespace qm
