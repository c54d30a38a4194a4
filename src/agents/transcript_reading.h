#pragma once

// What the Claude Code and Codex transcript parsers share: reading the tail of a JSON
// Lines file that another program keeps appending to, cutting it into lines and
// records, timestamps, deciding whether a session's folder belongs to the project, goal
// bookkeeping, and the process-wide cache that lets an unchanged transcript be parsed
// once. Runs on the agent context's worker threads.

#include "base/date.h"
#include "models/agent_context_models.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

class QMutex;

namespace qm::AgentContext {

// Both parsers read at most this much of a transcript's end.
constexpr qint64 transcriptTailBytes = 250000;

struct ParsedSessionResult {
    std::optional<AgentTranscriptSummary> summary; // absent: unreadable, or not this project's
    QList<ToolCallTimelineEntry> toolCalls;        // oldest first; empty without a summary
    bool operator==(const ParsedSessionResult &) const = default;
};

struct CachedParsedSession {
    Date modifiedAt;
    ParsedSessionResult result;
};

// The last `maxBytes` bytes of the file from the first line boundary on, or the whole file
// when it is no longer. A line that is not valid UTF-8 is left out rather than losing the
// whole text to it; a line cut by the limit is dropped. nullopt when nothing can be read.
std::optional<QString> readSessionText(const QString &path, qint64 maxBytes);

// The bytes as text when they are valid UTF-8; otherwise each line is decoded on its own
// and the undecodable ones are left out.
QString decodeTranscriptBytes(QByteArrayView bytes);

// Lines cut at every line feed and carriage return (so CR LF too); empty lines dropped.
QList<QStringView> splitTranscriptLines(QStringView text);

// The line parsed as JSON when it is an object; nullopt otherwise.
std::optional<QJsonObject> jsonObjectFromLine(QStringView line);

// The same folder, or one inside the other ("/src/app" and "/src/app2" are not). A blank
// session folder belongs to no project.
bool pathsAreRelated(const std::optional<QString> &sessionPath, const QString &projectPath);

std::optional<QString> trimmedNonEmpty(const std::optional<QString> &text);
std::optional<QString> trimmedNonEmpty(const QString &text);

// RFC 3339 date-times with or without fractional seconds and with "Z" or a "+hh:mm"
// offset ("2025-03-01T09:15:27.482Z"); anything else gives nullopt.
std::optional<Date> parseISODate(QStringView text);
std::optional<Date> parseISODate(const QString &text);
std::optional<Date> parseISODate(const std::optional<QString> &text);

// A text unchanged, a number as plain decimal text ("42", "4.5"), true and false as "1"
// and "0", lists and objects as compact JSON, null and a missing value as "".
QString textRepresentation(const QJsonValue &value);

// A parse's current goal and its goal history: a recorded goal becomes current and
// replaces the latest history entry with exactly its text, or is appended.
class GoalRecorder {
public:
    void record(const AgentGoalContext &goal);
    const std::optional<AgentGoalContext> &current() const { return m_current; }
    const QList<AgentGoalContext> &history() const { return m_history; }
    // The last `limit` entries, newest first, as summaries carry them.
    QList<AgentGoalContext> recentHistory(qsizetype limit = 12) const;

private:
    std::optional<AgentGoalContext> m_current;
    QList<AgentGoalContext> m_history;
};

// The file's content modification date, or the distant past when it cannot be read.
Date transcriptModificationDate(const QString &path);

// Parse results per "<project path as given>|<transcript path>", valid while the file's
// modification date is exactly the stored one. A map that grows past 300 entries is
// emptied whole, the new entry included.
enum class ParsedSessionCache { claude, codex };
QString parsedSessionCacheKey(const QString &projectPath, const QString &filePath);
std::optional<ParsedSessionResult> cachedParsedSession(ParsedSessionCache cache, const QString &key, Date modifiedAt);
void storeParsedSession(ParsedSessionCache cache, const ParsedSessionResult &result, const QString &key,
                        Date modifiedAt);
qsizetype parsedSessionCacheCount(ParsedSessionCache cache);

// Guards both parse caches and the Codex session metadata cache; held for one lookup
// or one store, never while a file is read.
QMutex &parseCacheLock();

} // namespace qm::AgentContext
