#pragma once

// The rows of the Files card as an item model: the visible entries of the store's file
// tree (file_tree_model.h) with their expansion. A new tree resets the rows; a toggled
// directory inserts or removes only the rows below it and updates its own.

#include "models/tmux_models.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QSet>

namespace qm {

class FileTreeListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DepthRole = Qt::UserRole + 1, IsDirectoryRole, IsExpandedRole, SymbolRole, RelativePathRole };

    explicit FileTreeListModel(QObject *parent = nullptr);

    void setTree(const QList<FileTreeEntry> &tree, const QSet<QString> &expanded);

    const FileTreeEntry &entry(int row) const { return m_tree[m_visible[row]]; }
    bool isExpanded(int row) const { return m_expanded.contains(entry(row).relativePath); }
    // The whole tree, visible or not.
    const QList<FileTreeEntry> &tree() const { return m_tree; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<FileTreeEntry> m_tree;
    QSet<QString> m_expanded;
    QList<qsizetype> m_visible;
};

} // namespace qm
