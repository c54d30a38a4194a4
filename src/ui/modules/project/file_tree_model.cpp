/*
 * Holds the rules behind the file list as functions without side effects: which entries are
 * visible, which icon and type a name gets, what the menu offers and how tall the body is. The
 * tree comes as a flat list in which a directory is directly followed by its contents, with depth
 * as the only sign of nesting, and the visibility pass depends on that order. Icon choice builds
 * on the normalized type, so upper and lower case give the same result.
 */
#include "ui/modules/project/file_tree_model.h"


namespace qm {

QList<qsizetype> visibleFileEntryIndices(const QList<FileTreeEntry> &tree, const QSet<QString> &expanded)
{
    QList<qsizetype> visible;
    visible.reserve(tree.size());
    // Depth of the collapsed directory whose contents are being skipped, or empty. With a
    // collapsed directory at depth 0, entries at depths 1 and 2 and then a file at depth 0, the
    // result is positions 0 and 3.
    std::optional<qint64> hidingBelow;
    for (qsizetype i = 0; i < tree.size(); ++i) {
        const FileTreeEntry &entry = tree[i];
        // Skipping happens before the expanded set is consulted, so an expanded directory inside a
        // collapsed one stays hidden, yet keeps its state for when the parent opens.
        if (hidingBelow && entry.depth > *hidingBelow)
            continue;
        visible.append(i);
        // An entry as shallow as the collapsed directory, or shallower, lies outside it and ends
        // the skipping.
        hidingBelow.reset();
        if (entry.isDirectory && !expanded.contains(entry.relativePath))
            hidingBelow = entry.depth;
    }
    return visible;
}

QList<FileTreeEntry> visibleFileEntries(const QList<FileTreeEntry> &tree, const QSet<QString> &expanded)
{
    QList<FileTreeEntry> entries;
    for (qsizetype index : visibleFileEntryIndices(tree, expanded))
        entries.append(tree[index]);
    return entries;
}

QString normalizedReadableFileType(const QString &name)
{
    const QString lower = name.toLower();
    // Names such as ".env.local" would otherwise get the type "local", and ".env" itself none.
    if (lower == QStringLiteral(".env") || lower.startsWith(QStringLiteral(".env.")))
        return QStringLiteral("env");
    // The extension as the platform reads it: after the last dot, none for a name that
    // only starts with one.
    const qsizetype dot = lower.lastIndexOf(u'.');
    // Without a dot the index is -1, with a leading one 0, and both give an empty type.
    // "archive.tar.gz" gives "gz", ".gitignore" gives nothing.
    return dot > 0 ? lower.mid(dot + 1) : QString();
}

bool isReadableFileType(const QString &type)
{
    static const QSet<QString> readable{
        QStringLiteral("md"),   QStringLiteral("txt"),  QStringLiteral("json"), QStringLiteral("yaml"),
        QStringLiteral("yml"),  QStringLiteral("toml"), QStringLiteral("xml"),  QStringLiteral("plist"),
        QStringLiteral("csv"),  QStringLiteral("swift"), QStringLiteral("js"),  QStringLiteral("ts"),
        QStringLiteral("jsx"),  QStringLiteral("tsx"),  QStringLiteral("py"),   QStringLiteral("rs"),
        QStringLiteral("go"),   QStringLiteral("rb"),   QStringLiteral("java"), QStringLiteral("css"),
        QStringLiteral("scss"), QStringLiteral("html"), QStringLiteral("sh"),   QStringLiteral("zsh"),
        QStringLiteral("bash"), QStringLiteral("sql"),  QStringLiteral("graphql"), QStringLiteral("env"),
        QStringLiteral("conf"), QStringLiteral("cfg"),  QStringLiteral("ini"),  QStringLiteral("lock"),
    };
    // The lookup is exact, so the type must already be in lower case, as
    // normalizedReadableFileType() returns it. An empty type isn't in the set and yields false.
    return readable.contains(type);
}

QString fileIcon(const QString &name)
{
    // A name without a type matches none of the cases below and ends at the plain "doc" symbol, as
    // does a type not listed.
    const QString type = normalizedReadableFileType(name);
    if (type == QStringLiteral("swift"))
        return QStringLiteral("swift");
    // Static, so the set is built on the first call and not again for each painted row.
    static const QSet<QString> code{QStringLiteral("js"), QStringLiteral("ts"), QStringLiteral("jsx"),
                                    QStringLiteral("tsx"), QStringLiteral("py"), QStringLiteral("rs"),
                                    QStringLiteral("go"), QStringLiteral("rb"), QStringLiteral("java")};
    if (code.contains(type))
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    if (type == QStringLiteral("json") || type == QStringLiteral("yaml") || type == QStringLiteral("yml")
        || type == QStringLiteral("toml"))
        return QStringLiteral("doc.text");
    if (type == QStringLiteral("md") || type == QStringLiteral("txt"))
        return QStringLiteral("doc.plaintext");
    if (type == QStringLiteral("css") || type == QStringLiteral("scss"))
        return QStringLiteral("paintbrush");
    if (type == QStringLiteral("html"))
        return QStringLiteral("globe");
    static const QSet<QString> images{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("svg"), QStringLiteral("gif")};
    if (images.contains(type))
        return QStringLiteral("photo");
    if (type == QStringLiteral("sh") || type == QStringLiteral("zsh") || type == QStringLiteral("bash"))
        return QStringLiteral("terminal");
    return QStringLiteral("doc");
}

std::optional<QString> fileTreeSubtitle(qsizetype count)
{
    if (count == 0)
        return std::nullopt;
    // The plus marks a count that has reached the limit, where the tree may have been cut short;
    // one entry fewer is shown as a plain number.
    return QString::number(count) + (count >= fileTreeEntryLimit ? QStringLiteral("+") : QString());
}

QString fileTreeEntryPath(const QString &projectPath, const FileTreeEntry &entry)
{
    // Joins with one slash and doesn't normalize, so the project path should come without a
    // trailing slash.
    return projectPath + u'/' + entry.relativePath;
}

QList<FileTreeMenuItem> fileTreeMenu(const FileTreeEntry &entry, const std::optional<QString> &projectPath)
{
    // Entries hold relative paths only, so without a project there is nothing for the actions to
    // work on and the menu is empty.
    if (!projectPath)
        return {};
    // The full path is stored in each item, so an action chosen later doesn't depend on which
    // project is current by then.
    const QString path = fileTreeEntryPath(*projectPath, entry);
    QList<FileTreeMenuItem> items{{QStringLiteral("Reveal in File Manager"), FileTreeMenuItem::Action::reveal, path},
                                  {QStringLiteral("Copy Path"), FileTreeMenuItem::Action::copy, path}};
    if (!entry.isDirectory)
        items.append({QStringLiteral("Open in default application"), FileTreeMenuItem::Action::open, path});
    return items;
}

FileTreeBodyHeights fileTreeBodyHeights(bool filesTab, std::optional<double> stored, double defaultFileTreeHeight,
                                        double defaultOverviewFileTreeHeight)
{
    // No stored height is treated like 0, which both branches below replace with a default.
    const double s = stored.value_or(0);
    FileTreeBodyHeights heights;
    // The maximum grows with the default, so on the files tab, where the default is also the
    // minimum, it can't fall below the minimum.
    heights.maxHeight = std::max(760.0, defaultFileTreeHeight);
    if (filesTab) {
        // On the files tab a stored height can only enlarge the body: with a default of 400,
        // stored 300 gives 400 and stored 600 gives 600.
        heights.height = std::max(s, defaultFileTreeHeight);
        heights.minHeight = defaultFileTreeHeight;
    } else {
        // Elsewhere a stored height counts as it is, even below the default: with a default of
        // 220, stored 180 gives 180 and stored 0 gives 220.
        heights.height = s > 0 ? s : defaultOverviewFileTreeHeight;
        heights.minHeight = 140;
    }
    if (heights.height <= 0)
        heights.height = filesTab ? defaultFileTreeHeight : defaultOverviewFileTreeHeight;
    return heights;
}

} // namespace qm
