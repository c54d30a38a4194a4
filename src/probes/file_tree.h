#pragma once

// The files module's flat, indented view of a project folder, and a cheap signature of
// its top level so that the walk is repeated only when something there changed.

#include "models/tmux_models.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace qm {

// Folders of version-control data, installed dependencies, virtual environments and
// build output, left out at every level (exact, case-sensitive names).
const QSet<QString> &ignoredFileTreeNames();

// One entry of a folder listing; a symbolic link is not a folder, whatever it points to.
struct FileTreeDirectoryItem {
    QString name;
    bool isDirectory = false;
};

// Lists a folder's immediate entries, hidden ones included; nullopt when it cannot be
// read. The walk takes one as a parameter so tests can watch which folders it reads.
using FileTreeDirectoryLister =
    std::function<std::optional<QList<FileTreeDirectoryItem>>(const QString &directoryPath)>;
std::optional<QList<FileTreeDirectoryItem>> listFileTreeDirectory(const QString &directoryPath);

// The project folder in pre-order (each folder directly followed by its contents),
// folders before files, names in localized case-insensitive order. Folders at
// `maxDepth` are listed but not entered; the walk ends everywhere once `maxEntries`
// entries are collected, and reads no folder whose entries could no longer be shown.
// Empty when `rootPath` is not a folder.
QList<FileTreeEntry> buildFileTree(const QString &rootPath, int maxDepth, int maxEntries,
                                   const FileTreeDirectoryLister &list = listFileTreeDirectory);

// A hash of the root folder's path and modification date and of its first 600 entries
// (name, folder flag, modification date, size). It changes when the top level or a
// top-level folder's own listing changes, not for changes deeper down. Comparable only
// within one run of the program; absent when `rootPath` is not a folder.
std::optional<size_t> computeFileTreeSignature(const QString &rootPath);

} // namespace qm
