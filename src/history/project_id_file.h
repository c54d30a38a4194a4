#pragma once

#include <QtCore/QString>
#include <optional>

namespace qm {

// The stable project id kept inside a repository: the trimmed text of
// "<project>/.quillmarsh/project-id", read afresh on every call; nothing when the
// path is absent or empty, or the file is missing, unreadable or blank.
std::optional<QString> readProjectIDFile(const std::optional<QString> &projectPath);

} // namespace qm
