/*
 * Turns a folder on disk into a flat, depth-marked list for display and, separately, into one
 * number that tells whether its top level has changed. Both paths drop the ignored names first and
 * then order what is left through orderedIndexes, which sorts only as many positions as the caller
 * can use. buildFileTree checks the root and lets FileTreeWalk recurse, with the collected entries
 * serving both as the result and as the measure of the room left. computeFileTreeSignature reads
 * one level only and feeds names and file attributes to SignatureHasher in a fixed order, on which
 * the value depends.
 */
#include "probes/file_tree.h"

#include "base/date.h"
#include "base/localized_case_insensitive_order.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QHash>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace qm {

namespace {

constexpr qsizetype kSignatureEntryLimit = 600;

struct DirCloser {
    void operator()(DIR *directory) const { ::closedir(directory); }
};

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Reads the names of a folder (without "." and ".."), with the entry type where the
// file system reports one.
template <typename Visit>
bool readDirectory(const QString &directoryPath, Visit visit)
{
    std::unique_ptr<DIR, DirCloser> directory(::opendir(QFile::encodeName(directoryPath).constData()));
    if (!directory)
        return false;
    while (const dirent *item = ::readdir(directory.get())) {
        if (!isDotOrDotDot(item->d_name))
            visit(*item);
    }
    return true;
}

double referenceSeconds(const struct timespec &time)
{
    return Date::fromTimespec(time).referenceSeconds();
}

// stat follows symbolic links, so a project root that is itself a link to a folder is accepted,
// unlike links met inside the tree.
bool isFolder(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A listing put in the order the views show: folders first when `foldersFirst`, then
// by name without regard to case; equal names keep the listing's order. Only the first
// `needed` positions are put in order, since the rest can never be shown.
struct OrderedItem {
    bool isFile;
    QCollatorSortKey key;
    qsizetype index;
};

// Returns positions in `items` rather than moved items. `needed` has to be zero or more, as it
// becomes an iterator offset; a value above the item count is cut down to it.
std::vector<qsizetype> orderedIndexes(const QList<FileTreeDirectoryItem> &items, bool foldersFirst, qsizetype needed)
{
    std::vector<OrderedItem> ordered;
    ordered.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        ordered.push_back({foldersFirst && !items[i].isDirectory, localizedCaseInsensitiveSortKey(items[i].name), i});
    const auto less = [](const OrderedItem &a, const OrderedItem &b) {
        if (a.isFile != b.isFile)
            return !a.isFile;
        const int byName = a.key.compare(b.key);
        if (byName != 0)
            return byName < 0;
        // partial_sort is not stable, so the original position decides between equal names and
        // keeps the result the same for the same listing.
        return a.index < b.index;
    };
    const qsizetype count = std::min<qsizetype>(needed, qsizetype(ordered.size()));
    std::partial_sort(ordered.begin(), ordered.begin() + count, ordered.end(), less);
    std::vector<qsizetype> indexes;
    indexes.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        indexes.push_back(ordered[i].index);
    return indexes;
}

QList<FileTreeDirectoryItem> withoutIgnoredNames(QList<FileTreeDirectoryItem> items)
{
    const QSet<QString> &ignored = ignoredFileTreeNames();
    items.removeIf([&](const FileTreeDirectoryItem &item) { return ignored.contains(item.name); });
    return items;
}

// Collects the entries of one tree depth first. It keeps only a reference to the lister, which
// must therefore outlive the walk.
class FileTreeWalk {
public:
    FileTreeWalk(int maxDepth, int maxEntries, const FileTreeDirectoryLister &list)
        : m_maxDepth(maxDepth), m_maxEntries(maxEntries), m_list(list)
    {
    }

    void walk(const QString &directoryPath, int depth, const QString &relativeBase)
    {
        // With a maximum depth of 0 the root's own entries are listed at depth 0, and the call for
        // a subfolder stops here before reading it.
        if (depth > m_maxDepth || m_entries.size() >= m_maxEntries)
            return;
        const std::optional<QList<FileTreeDirectoryItem>> listing = m_list(directoryPath);
        if (!listing)
            return;
        const QList<FileTreeDirectoryItem> items = withoutIgnoredNames(*listing);
        // Each item takes at least one place, so no more items than free places can be used: with
        // a limit of 500 and 480 entries collected, 20 items are put in order.
        const qsizetype room = m_maxEntries - m_entries.size();
        for (qsizetype index : orderedIndexes(items, true, room)) {
            // The check is repeated because a subfolder visited in an earlier round may have used
            // up the room.
            if (m_entries.size() >= m_maxEntries)
                return;
            const FileTreeDirectoryItem &item = items[index];
            const QString relativePath = relativeBase.isEmpty() ? item.name : relativeBase + u'/' + item.name;
            m_entries.append(FileTreeEntry{relativePath, item.name, depth, item.isDirectory});
            if (item.isDirectory)
                walk(directoryPath + u'/' + item.name, depth + 1, relativePath);
        }
    }

    QList<FileTreeEntry> takeEntries() { return std::move(m_entries); }

private:
    int m_maxDepth;
    qsizetype m_maxEntries;
    const FileTreeDirectoryLister &m_list;
    QList<FileTreeEntry> m_entries;
};

// Feeds typed values into one byte string, hashed with the process's seed at the end.
class SignatureHasher {
public:
    // The length goes in before the characters, so "ab" then "c" does not give the same bytes as
    // "a" then "bc".
    void feed(const QString &text)
    {
        feed(qint64(text.size()));
        m_bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    }
    void feed(qint64 value) { m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value); }
    void feed(double value) { m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value); }
    void feed(bool value) { m_bytes.append(value ? '\1' : '\0'); }
    size_t finalize() const { return qHash(m_bytes, QHashSeed::globalSeed()); }

private:
    QByteArray m_bytes;
};

} // namespace

const QSet<QString> &ignoredFileTreeNames()
{
    static const QSet<QString> names{
        QStringLiteral(".git"),   QStringLiteral("node_modules"), QStringLiteral(".build"),
        QStringLiteral(".swiftpm"), QStringLiteral("__pycache__"), QStringLiteral(".tox"),
        QStringLiteral(".venv"),  QStringLiteral("venv"),         QStringLiteral(".next"),
        QStringLiteral(".nuxt"),  QStringLiteral("dist"),         QStringLiteral("build"),
        QStringLiteral(".cache"), QStringLiteral(".turbo"),       QStringLiteral(".parcel-cache"),
        QStringLiteral("Pods"),   QStringLiteral(".gradle"),      QStringLiteral("target"),
    };
    return names;
}

std::optional<QList<FileTreeDirectoryItem>> listFileTreeDirectory(const QString &directoryPath)
{
    QList<FileTreeDirectoryItem> items;
    const bool listed = readDirectory(directoryPath, [&](const dirent &item) {
        FileTreeDirectoryItem entry{QFile::decodeName(item.d_name), item.d_type == DT_DIR};
        if (item.d_type == DT_UNKNOWN) {
            // Some file systems leave the type out of the listing.
            struct stat info;
            const QByteArray path = QFile::encodeName(directoryPath) + '/' + item.d_name;
            // lstat looks at the link itself, so a link to a folder stays a non-folder and the
            // walk cannot go round in a circle through it. An entry that cannot be examined counts
            // as a file.
            entry.isDirectory = ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        items.append(std::move(entry));
    });
    if (!listed)
        return std::nullopt;
    return items;
}

QList<FileTreeEntry> buildFileTree(const QString &rootPath, int maxDepth, int maxEntries,
                                   const FileTreeDirectoryLister &list)
{
    if (!isFolder(rootPath))
        return {};
    FileTreeWalk walk(maxDepth, maxEntries, list);
    walk.walk(rootPath, 0, QString());
    return walk.takeEntries();
}

std::optional<size_t> computeFileTreeSignature(const QString &rootPath)
{
    const QByteArray encodedRoot = QFile::encodeName(rootPath);
    struct stat rootInfo;
    if (::stat(encodedRoot.constData(), &rootInfo) != 0 || !S_ISDIR(rootInfo.st_mode))
        return std::nullopt;

    SignatureHasher hasher;
    hasher.feed(rootPath);
    hasher.feed(referenceSeconds(rootInfo.st_mtim));

    QList<FileTreeDirectoryItem> items;
    const bool listed = readDirectory(rootPath, [&](const dirent &item) {
        items.append(FileTreeDirectoryItem{QFile::decodeName(item.d_name), false});
    });
    // An unreadable folder still gets a signature, from its path and modification date alone.
    if (!listed)
        return hasher.finalize();
    items = withoutIgnoredNames(std::move(items));
    // The full count goes in, so a 601st name changes the hashed bytes even if it sorts past the
    // limit.
    hasher.feed(qint64(items.size()));

    for (qsizetype index : orderedIndexes(items, false, kSignatureEntryLimit)) {
        const QString &name = items[index].name;
        hasher.feed(name);
        struct stat info;
        const QByteArray path = encodedRoot + '/' + QFile::encodeName(name);
        // The entry may have vanished since the listing; its name and a false flag still count,
        // without date or size.
        if (::lstat(path.constData(), &info) != 0) {
            hasher.feed(false);
            continue;
        }
        const bool isDirectory = S_ISDIR(info.st_mode);
        hasher.feed(isDirectory);
        hasher.feed(referenceSeconds(info.st_mtim));
        if (!isDirectory)
            hasher.feed(qint64(info.st_size));
    }
    return hasher.finalize();
}

} // namespace qm
