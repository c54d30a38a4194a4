#pragma once

// Finds the OpenCode session that belongs to a project folder among the 80 most recently
// updated top-level sessions, and assembles its record: identity, title, model, mode,
// last prompt, message counts, context tokens, changed files, tool calls and todos.

#include "agents/opencode/opencode_records.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

class OpenCodeSQLiteStore;
class SqliteStatement;

class OpenCodeSessionReader {
public:
    explicit OpenCodeSessionReader(OpenCodeSQLiteStore &store) : m_store(store) {}

    // nullopt when the database lacks a required column or no session relates to the folder.
    std::optional<OpenCodeSessionRecord> latestSession(const QString &projectPath) const;

    bool requiredSchemaIsAvailable() const;
    QString sessionCandidatesSQL(const QString &rootFilter) const;
    QList<OpenCodeSessionCandidate> sessionCandidates() const;
    // The session in the folder itself wins over sessions in folders inside or around it;
    // among those, the most recently updated. `projectPath` is already normalised.
    std::optional<OpenCodeSessionCandidate> matchingSession(const QString &projectPath) const;
    OpenCodeSessionRecord makeRecord(const OpenCodeSessionCandidate &session) const;
    OpenCodeMessageSummary loadMessageSummary(const QString &sessionID) const;
    // The message's text parts joined by line feeds, at most 2000 characters in all.
    std::optional<QString> loadTextParts(const QString &messageID) const;

    // Absolute (relative to the working folder), "." and ".." removed, no trailing "/".
    // Symbolic links are not resolved.
    static QString normalizedPath(const QString &path);
    // The session row's model: plain text as it stands, or the "id", "modelID" or
    // "providerID" of a JSON object.
    static std::optional<QString> modelName(const std::optional<QString> &stored);
    static std::optional<OpenCodeSessionCandidate> sessionCandidate(const SqliteStatement &row);
    static void updateMessageSummary(OpenCodeMessageSummary &summary, std::optional<QString> &latestUserMessageID,
                                     const SqliteStatement &row);

private:
    OpenCodeSQLiteStore &m_store;
};

} // namespace qm
