/*
 * Maps list rows to positions in a flat file tree and turns each new tree or expansion set into
 * the smallest change it can announce to the views. setTree() computes the new visible positions
 * first, compares them with the old ones, and then resets, removes or inserts rows. Tree, set and
 * positions depend on one another, so they are replaced together between the begin and end calls.
 * data() reads through the same positions.
 */
#include "ui/modules/project/file_tree_list_model.h"

#include "ui/modules/project/file_tree_model.h"

namespace qm {

FileTreeListModel::FileTreeListModel(QObject *parent) : QAbstractListModel(parent) {}

void FileTreeListModel::setTree(const QList<FileTreeEntry> &tree, const QSet<QString> &expanded)
{
    const bool sameTree = tree == m_tree;
    if (sameTree && expanded == m_expanded)
        return;
    // These are positions in the new tree, so they mustn't be paired with the old one.
    QList<qsizetype> visible = visibleFileEntryIndices(tree, expanded);
    if (!sameTree) {
        beginResetModel();
        m_tree = tree;
        m_expanded = expanded;
        m_visible = std::move(visible);
        endResetModel();
        return;
    }

    // The same tree with other directories expanded: the rows differ in one run at most
    // (a directory's rows below it), found between the common start and end.
    qsizetype head = 0;
    // Example: rows 0,1,4 become 0,1,2,3,4. The common start is 2 and the common end 1, so nothing
    // is removed and two rows are inserted, as rows 2 to 3.
    while (head < m_visible.size() && head < visible.size() && m_visible[head] == visible[head])
        ++head;
    qsizetype tail = 0;
    // Subtracting the head keeps the end from running into the start. Otherwise a row could be
    // counted twice and the differences below turn negative.
    while (tail < m_visible.size() - head && tail < visible.size() - head
           && m_visible[m_visible.size() - 1 - tail] == visible[visible.size() - 1 - tail])
        ++tail;
    const qsizetype removed = m_visible.size() - head - tail;
    const qsizetype inserted = visible.size() - head - tail;
    // Rows both went and came, as when one call closes one directory and opens another. A single
    // insert or remove can't describe that, so the views start afresh.
    if (removed > 0 && inserted > 0) {
        beginResetModel();
        m_expanded = expanded;
        m_visible = std::move(visible);
        endResetModel();
        return;
    }
    if (removed > 0) {
        beginRemoveRows({}, int(head), int(head + removed - 1));
        m_expanded = expanded;
        m_visible = std::move(visible);
        endRemoveRows();
    } else if (inserted > 0) {
        beginInsertRows({}, int(head), int(head + inserted - 1));
        m_expanded = expanded;
        m_visible = std::move(visible);
        endInsertRows();
    } else {
        // The set changed but no row did, as with a directory without entries or one inside a
        // collapsed parent.
        m_expanded = expanded;
    }
    // The chevrons of the shown directories follow the set.
    if (!m_visible.isEmpty())
        emit dataChanged(index(0), index(int(m_visible.size() - 1)), {IsExpandedRole});
}

int FileTreeListModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children below its rows, so a valid parent yields 0.
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant FileTreeListModel::data(const QModelIndex &index, int role) const
{
    // entry() indexes without a check, so rows past the end must stop here.
    if (!index.isValid() || index.row() >= m_visible.size())
        return {};
    const FileTreeEntry &e = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return e.name;
    case Qt::AccessibleDescriptionRole:
        if (!e.isDirectory)
            return QStringLiteral("File");
        return isExpanded(index.row()) ? QStringLiteral("Expanded folder") : QStringLiteral("Collapsed folder");
    case DepthRole: return e.depth;
    case IsDirectoryRole: return e.isDirectory;
    // A file is reported as not expanded even if its path is in the set.
    case IsExpandedRole: return e.isDirectory && isExpanded(index.row());
    case SymbolRole: return e.isDirectory ? QStringLiteral("folder.fill") : fileIcon(e.name);
    case RelativePathRole: return e.relativePath;
    default: return {};
    }
}

} // namespace qm
