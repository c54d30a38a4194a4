#pragma once

#include "base/date.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

// Which Claude Code session the frontmost Claude Desktop window shows. Absent fields
// are values the session file did not give; equality compares all eleven.
struct ClaudeDesktopWindowContext {
    std::optional<QString> sessionID;
    std::optional<QString> cliSessionID;
    std::optional<QString> title;
    std::optional<QString> cwd;
    std::optional<QString> originCwd;
    std::optional<QString> worktreePath;
    std::optional<QString> worktreeName;
    std::optional<QString> model;
    std::optional<QString> permissionMode;
    std::optional<Date> createdAt;
    std::optional<Date> lastActivityAt;

    // The base repository: a session inside a Claude worktree resolves to the
    // repository that owns the worktree.
    std::optional<QString> projectPath() const;
    QString projectDisplayName() const;
    QString displayTitle() const;
    // The identity of a Claude Desktop focus, as the focus history stores it.
    QString focusIdentifier() const;

    // The repository before the first "/.claude/worktrees/" of the trimmed path.
    static std::optional<QString> repoRootFromClaudeWorktreePath(const std::optional<QString> &path);

    bool operator==(const ClaudeDesktopWindowContext &) const = default;
};

} // namespace qm
