#pragma once

#include <QtCore/QString>
#include <optional>

namespace qm {

// The command-line launcher of the user's code editor: the first of cursor, code,
// code-insiders, zeditor (or zed) and subl found along `searchPath` (a PATH value);
// absent when none is there. Looked up anew on every call, so an editor installed
// meanwhile is found.
std::optional<QString> preferredEditorLauncher(const QString &searchPath);

} // namespace qm
