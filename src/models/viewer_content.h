#pragma once

#include "models/tmux_models.h"

#include <QtCore/QSize>
#include <QtCore/QString>
#include <optional>
#include <variant>

namespace qm {

// What the viewer window shows: a code or text file, one commit's patch, or one
// changed file's working-tree diff.
struct ViewerContent {
    struct CodeFile {
        QString path;
        QString title;
        std::optional<QString> initialSearchQuery;
        bool operator==(const CodeFile &) const = default;
    };
    struct GitCommitDiff {
        // One line of the git history list, graph characters and refs included.
        QString line;
        std::optional<QString> gitRoot;
        bool operator==(const GitCommitDiff &) const = default;
    };
    struct GitFileDiff {
        GitStatusEntry entry;
        std::optional<QString> gitRoot;
        // Without a root: a folder whose repository the viewer looks up when it loads
        // (a file seen in another project than the focused pane's).
        std::optional<QString> repositoryFolder;
        bool operator==(const GitFileDiff &) const = default;
    };

    std::variant<CodeFile, GitCommitDiff, GitFileDiff> value;

    static ViewerContent codeFile(const QString &path, const QString &title,
                                  const std::optional<QString> &initialSearchQuery = std::nullopt);
    static ViewerContent gitCommitDiff(const QString &line, const std::optional<QString> &gitRoot);
    static ViewerContent gitFileDiff(const GitStatusEntry &entry, const std::optional<QString> &gitRoot,
                                     const std::optional<QString> &repositoryFolder = std::nullopt);

    // The window's title: the file's given title, "Commit", or the changed file's name.
    QString windowTitle() const;
    // The content size of a new window: 900 x 620 for a file, 1180 x 760 for a diff.
    QSize defaultWindowSize() const;
    // The search text the window starts with; only a file may bring one.
    QString initialSearchText() const;

    bool operator==(const ViewerContent &) const = default;
};

} // namespace qm
