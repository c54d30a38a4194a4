#pragma once

#include <QtCore/QString>
#include <optional>

namespace qm::CommandExecutionEnvironment {

// The PATH every child process receives: the inherited entries (trimmed; empty and
// repeated ones dropped; order kept), then whichever of the usual package-manager and
// system folders are still missing.
QString mergedPath(const std::optional<QString> &existingPath);

} // namespace qm::CommandExecutionEnvironment
