#pragma once

// Small readers around Codex's session files: the session metadata at the head of a
// rollout (cached per file), the context-window use of a token-count record, labels of
// Codex setting values and two lenient value readers.

#include "base/date.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <optional>

namespace qm::AgentContext {

struct CodexSessionMeta {
    std::optional<QString> sessionID;
    std::optional<QString> cwd;
    bool operator==(const CodexSessionMeta &) const = default;
};

// The first "session_meta" record among the first 25 lines of the file's first 20,000
// bytes. Results, absent ones included, are cached per path while the file's
// modification date is unchanged.
std::optional<CodexSessionMeta> parseCodexSessionMeta(const QString &path);

struct CodexMetaLookup {
    bool found = false;
    std::optional<CodexSessionMeta> meta;
};
CodexMetaLookup cachedCodexMeta(const QString &path, Date modifiedAt);
// A store that leaves more than 600 entries empties the whole cache.
void storeCodexMeta(const std::optional<CodexSessionMeta> &meta, const QString &path, Date modifiedAt);
qsizetype codexMetaCacheCount();

struct CodexTokenCount {
    std::optional<qint64> tokens;
    std::optional<qint64> window;
};
// A "token_count" payload's input tokens (last turn, else the total) and context window;
// nullopt when neither is there.
std::optional<CodexTokenCount> parseCodexTokenCount(const QJsonObject &payload);

// A whole number from a number (fraction cut toward zero) or a trimmed decimal text with
// an optional sign; nullopt for anything else.
std::optional<qint64> intValue(const QJsonValue &value);
// A text holding a JSON object, parsed; nullopt for any other value.
std::optional<QJsonObject> jsonDictionary(const QJsonValue &value);

// "on-request" -> "On Request", "workspace_write" -> "Workspace Write", "xhigh" -> "XHigh".
std::optional<QString> humanizedCodexValue(const std::optional<QString> &value);
// "Workspace Write · On Request": the sandbox label, then the approval policy unless it is
// "never".
std::optional<QString> codexPermissionMode(const std::optional<QString> &approvalPolicy,
                                           const std::optional<QString> &sandboxType);

} // namespace qm::AgentContext
