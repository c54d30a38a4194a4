#pragma once

// For one OpenCode session: its most recent tool calls with a display name, a one-line
// detail and an outcome, the number of distinct files its patches touched, and its todo
// list. Tool calls and patches are rows of the "part" table whose JSON "type" is "tool"
// or "patch".

#include "agents/opencode/opencode_records.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

class OpenCodeSQLiteStore;

class OpenCodeActivityReader {
public:
    explicit OpenCodeActivityReader(OpenCodeSQLiteStore &store) : m_store(store) {}

    // At most 120 calls, newest first, and the count of all the session's calls. A call
    // without a start time takes the fallback date, one without a working folder the
    // session's folder.
    OpenCodeToolCallResult loadToolCalls(const QString &sessionID, const QString &fallbackCWD,
                                         Date fallbackTimestamp) const;
    QString toolCallsSQL() const;

    // Distinct files among the session's patches (at most 1000 examined); nullopt for none.
    std::optional<qint64> loadChangedFileCount(const QString &sessionID) const;
    QString changedFilesSQL() const;

    // At most 40, in the list's own order; empty when the todo table lacks what it needs.
    QList<OpenCodeTodoRecord> loadTodos(const QString &sessionID) const;

    // "bash" -> "Bash" and the other built-in tools; anything else with its first
    // character upper-cased ("todoWrite" -> "TodoWrite").
    static QString displayToolName(const QString &name);
    // The first non-empty line, whitespace runs made one space, trimmed, cut to 320
    // characters plus "…".
    static QString compactDetail(const QString &text);
    static ToolCallStatus toolCallStatus(const std::optional<QString> &text);
    static AgentTodoStatus todoStatus(const std::optional<QString> &text);

private:
    QString sessionJoin() const;
    QString sessionCondition() const;

    OpenCodeSQLiteStore &m_store;
};

} // namespace qm
