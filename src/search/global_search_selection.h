#pragma once

#include "models/agent_context_models.h"
#include "models/tmux_models.h"

#include <QtCore/QString>
#include <optional>
#include <variant>

namespace qm {

// What a chosen global search result opens: a file, a commit's diff or a changed
// file's working-tree diff in the viewer window, or a tool call in the inspector.
struct GlobalSearchSelection {
    struct File {
        // Absolute.
        QString path;
        std::optional<QString> title;
        // The text the viewer searches for when it opens.
        std::optional<QString> initialSearchQuery;
        bool operator==(const File &) const = default;
    };
    struct GitCommit {
        // The git history line exactly as the store holds it.
        QString line;
        std::optional<QString> gitRoot;
        bool operator==(const GitCommit &) const = default;
    };
    struct GitFileDiff {
        GitStatusEntry entry;
        std::optional<QString> gitRoot;
        bool operator==(const GitFileDiff &) const = default;
    };
    struct ToolCall {
        ToolCallTimelineEntry entry;
        bool operator==(const ToolCall &) const = default;
    };

    std::variant<File, GitCommit, GitFileDiff, ToolCall> value;

    bool operator==(const GlobalSearchSelection &) const = default;
};

} // namespace qm
