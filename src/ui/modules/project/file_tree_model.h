#pragma once

// What the Files card derives from the store's file tree: the rows to draw (collapsed
// directories hide what lies below them), the readable types that open in the viewer,
// each file's symbol, the subtitle, the context menu of a row and the heights of the
// body in the Files tab and elsewhere. Pure functions; the card only draws them.

#include "models/tmux_models.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <optional>

namespace qm {

inline const QString noFileTreeText = QStringLiteral("No file tree available.");
inline const QString fileTreeCutShortText = QStringLiteral("Showing first 2,500 entries.");
// The probe stops here; a tree this long is taken as cut short.
inline constexpr qsizetype fileTreeEntryLimit = 2500;

// The indices into `tree` (depth-first pre-order) of the rows to draw: an entry is
// hidden while it lies deeper than the nearest collapsed directory above it. One pass,
// one set lookup per directory.
QList<qsizetype> visibleFileEntryIndices(const QList<FileTreeEntry> &tree, const QSet<QString> &expanded);
QList<FileTreeEntry> visibleFileEntries(const QList<FileTreeEntry> &tree, const QSet<QString> &expanded);

// "env" for ".env" and ".env.*", else the lower-cased extension ("" for none).
QString normalizedReadableFileType(const QString &name);
// Whether a click on a file of this type opens it in the viewer.
bool isReadableFileType(const QString &type);
// The symbol of a file by its type ("doc" for any other).
QString fileIcon(const QString &name);

// The count of the whole tree; "2500+" once cut short; none when empty.
std::optional<QString> fileTreeSubtitle(qsizetype count);

// The absolute path of an entry of the project at `projectPath`.
QString fileTreeEntryPath(const QString &projectPath, const FileTreeEntry &entry);

struct FileTreeMenuItem {
    enum class Action { reveal, copy, open };
    QString title;
    Action action = Action::reveal;
    QString path;
    bool operator==(const FileTreeMenuItem &) const = default;
};
// "Reveal in File Manager", "Copy Path" and, for files, "Open in default application";
// nothing without a project.
QList<FileTreeMenuItem> fileTreeMenu(const FileTreeEntry &entry, const std::optional<QString> &projectPath);

struct FileTreeBodyHeights {
    double height = 0;
    double minHeight = 0;
    double maxHeight = 0;
    bool operator==(const FileTreeBodyHeights &) const = default;
};
// In the Files tab the stored height never goes below the tab's default (which is also
// the minimum); elsewhere a stored height stands as it is, down to 140. Both reach up
// to 760, or the Files default when that is larger.
FileTreeBodyHeights fileTreeBodyHeights(bool filesTab, std::optional<double> stored, double defaultFileTreeHeight,
                                        double defaultOverviewFileTreeHeight);

} // namespace qm
