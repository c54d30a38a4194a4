/*
 * Lists a folder tree through POSIX descriptors and hands the entries to a visitor. The root is
 * opened first; then a folder is read to its end, sorted if asked, and its entries visited in
 * turn, with a subfolder entered right after its own visit. Children are opened relative to their
 * parent's descriptor, which therefore stays open until the loop over the parent's entries ends. A
 * false from the visitor travels up through the recursion and stops the walk.
 */
#include "base/directory_walk.h"

#include <QtCore/QFile>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qm {

namespace {

struct ListedEntry {
    QByteArray name;
    bool isDirectory = false;
};

class Walk {
public:
    Walk(DirectoryWalkOrder order, int maximumDepth, const std::function<bool(const DirectoryWalkEntry &)> &visit)
        : m_order(order), m_maximumDepth(maximumDepth), m_visit(visit)
    {
    }

    // Walks the open folder `descriptor` (which it closes); false once the visitor stopped.
    bool walk(const QByteArray &folder, int descriptor, int depth)
    {
        // On success the stream owns the descriptor and closedir releases both; on failure it must
        // be closed here, and the folder counts as empty.
        DIR *dir = ::fdopendir(descriptor);
        if (!dir) {
            ::close(descriptor);
            return true;
        }
        std::vector<ListedEntry> entries;
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') // hidden entries, "." and ".."
                continue;
            bool isDirectory = entry->d_type == DT_DIR;
            // Some file systems leave the type out of the listing, so the entry itself is asked;
            // one that cannot be examined counts as no folder.
            if (entry->d_type == DT_UNKNOWN) {
                struct stat status {};
                isDirectory = ::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISDIR(status.st_mode);
            }
            entries.push_back({QByteArray(entry->d_name), isDirectory});
        }
        if (m_order != DirectoryWalkOrder::asListed) {
            const bool ascending = m_order == DirectoryWalkOrder::ascending;
            std::sort(entries.begin(), entries.end(), [ascending](const ListedEntry &a, const ListedEntry &b) {
                return ascending ? a.name < b.name : b.name < a.name;
            });
        }
        bool going = true;
        for (const ListedEntry &entry : entries) {
            // The visited entry refers to `folder` and to the name in `entries`, so a visitor must
            // copy what it wants to keep.
            if (!m_visit({folder, entry.name, entry.isDirectory, depth, descriptor})) {
                going = false;
                break;
            }
            if (!entry.isDirectory || depth >= m_maximumDepth)
                continue;
            // O_NOFOLLOW makes this fail when a link has replaced the folder since the listing; a
            // folder that cannot be opened is passed over.
            const int child = ::openat(descriptor, entry.name.constData(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0)
                continue;
            const QByteArray childFolder = (folder.endsWith('/') ? folder : folder + '/') + entry.name;
            if (!walk(childFolder, child, depth + 1)) {
                going = false;
                break;
            }
        }
        ::closedir(dir);
        return going;
    }

private:
    DirectoryWalkOrder m_order;
    int m_maximumDepth;
    const std::function<bool(const DirectoryWalkEntry &)> &m_visit;
};

} // namespace

QByteArray DirectoryWalkEntry::path() const
{
    return (folder.endsWith('/') ? folder : folder + '/') + name;
}

bool DirectoryWalkEntry::status(struct stat &out) const
{
    return ::fstatat(folderDescriptor, name.constData(), &out, AT_SYMLINK_NOFOLLOW) == 0;
}

bool walkDirectory(const QString &root, DirectoryWalkOrder order, int maximumDepth,
                   const std::function<bool(const DirectoryWalkEntry &entry)> &visit)
{
    if (root.isEmpty())
        return false;
    const QByteArray folder = QFile::encodeName(root);
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // The result is dropped because a walk ended by the visitor still counts as listed.
    Walk(order, maximumDepth, visit).walk(folder, descriptor, 0);
    return true;
}

} // namespace qm
