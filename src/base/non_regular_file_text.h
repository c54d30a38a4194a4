#pragma once

#include <QtCore/QString>
#include <optional>

namespace qm {

// What stands at `path` when it is not a regular file, in the words a sentence about it
// continues with: "is a folder", "is a symbolic link to /mnt/b/history.sqlite", "is a
// named pipe", "does not exist", "cannot be looked at (Permission denied)". Nothing for
// a regular file. The name itself is looked at: a link is told as a link.
std::optional<QString> nonRegularFileText(const QString &path);

} // namespace qm
