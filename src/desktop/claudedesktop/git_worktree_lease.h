#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <optional>

namespace qm {

// A git worktree that Claude Desktop created and leased to one of its sessions.
struct GitWorktreeLease {
    std::optional<QString> name;
    std::optional<QString> path;
    std::optional<QString> baseRepo;

    bool operator==(const GitWorktreeLease &) const = default;
};

// The leases of Claude Desktop's "git-worktrees.json", by the session id holding each
// ("leasedBy"). Empty when the file is not JSON or has no "worktrees" object; entries
// without a holder are skipped. Of two leases for one holder, one remains.
QHash<QString, GitWorktreeLease> parseGitWorktreeLeases(const QByteArray &bytes);

} // namespace qm
