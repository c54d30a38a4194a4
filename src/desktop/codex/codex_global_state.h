#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// The workspace folders Codex Desktop names in its small application-state file: the
// folders open now, the folders it remembers, and the folder each thread belongs to.
// Read afresh on every load; strings are kept exactly as written.
struct CodexGlobalState {
    QStringList activeWorkspaceRoots;
    QStringList savedWorkspaceRoots;
    QHash<QString, QString> threadWorkspaceRootHints;

    // .codex-global-state.json in $CODEX_HOME, else in ~/.codex.
    static QString defaultPath();
    // Nothing when the file cannot be read or is not a JSON object.
    static std::optional<CodexGlobalState> load(const QString &path);
    static std::optional<CodexGlobalState> fromJson(const QByteArray &bytes);

    // The active roots, then the saved ones, each path once.
    QStringList knownWorkspaceRoots() const;
    // The first known root whose folder name is the trimmed name, ignoring case.
    std::optional<QString> workspaceRoot(const std::optional<QString> &projectName) const;
    // The one active root, when exactly one distinct path is active.
    std::optional<QString> soleActiveWorkspaceRoot() const;

    bool operator==(const CodexGlobalState &) const = default;
};

} // namespace qm
