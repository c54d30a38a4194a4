#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

struct stat;

namespace qm {

// One entry met by walkDirectory.
struct DirectoryWalkEntry {
    const QByteArray &folder; // the folder that holds it, encoded; the root as given
    const QByteArray &name;
    bool isDirectory = false; // a folder itself: a link to one is not
    int depth = 0;            // 0 for the entries of the root
    int folderDescriptor = -1;

    QByteArray path() const;
    // The entry's own status (a link's, not its target's), looked up relative to its
    // folder, which spares the kernel the walk along the whole path.
    bool status(struct stat &out) const;
};

enum class DirectoryWalkOrder { asListed, ascending, descending };

// The one walk over a folder tree. Depth first below `root` (the root itself is not
// visited, and may be a link): each folder's entries in `order` (by their bytes), and
// a folder's contents right after the folder. Hidden entries are skipped and links are
// neither followed nor entered, so a link loop cannot trap it; folders deeper than
// `maximumDepth` (0: only the root's entries) are visited but not entered. `visit`
// returns false to end the walk. False when the root cannot be listed.
bool walkDirectory(const QString &root, DirectoryWalkOrder order, int maximumDepth,
                   const std::function<bool(const DirectoryWalkEntry &entry)> &visit);

} // namespace qm
