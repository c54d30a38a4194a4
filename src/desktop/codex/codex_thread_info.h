#pragma once

#include <QtCore/QString>
#include <optional>

namespace qm {

// One row of Codex Desktop's `threads` table. Titles and previews are cut to 600
// characters by the query.
struct CodexThreadInfo {
    QString id;
    QString title;
    QString preview;
    QString cwd;
    std::optional<QString> gitBranch;
    std::optional<QString> model;
    std::optional<QString> reasoningEffort;
    qint64 updatedAt = 0;

    bool operator==(const CodexThreadInfo &) const = default;
};

} // namespace qm
