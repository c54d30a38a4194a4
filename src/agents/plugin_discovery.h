#pragma once

// Finding an installed plugin's folder in an agent's plugin cache (one folder per
// marketplace, then per plugin, then usually per version) from the name the agent's
// configuration gives it ("name@marketplace"), and its README. Only lists folders and
// tests for files.

#include "base/date.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm::AgentContext {

// Visible subfolders (hidden entries skipped), in name order. Empty when unreadable.
QStringList directoryChildren(const QString &folder);
std::optional<Date> modificationDate(const QString &path);
// The newest subfolder; with equal times the greater name in the file manager's order,
// so that a version folder 1.10.0 wins over 1.9.0.
std::optional<QString> latestDirectoryChild(const QString &folder);

// Best first, without repeats: marketplaces named by the "@" part first, then the rest in
// case-insensitive name order; in each, the folder named exactly after the plugin, then
// any named after it in another letter case; each resolved to its newest version folder.
QStringList pluginDirectoryCandidates(const QString &pluginName, const QString &cacheRoot);

// "README.md", "Readme.md", "readme.md", "README.markdown", "README" in the folder, then
// depth first in its subfolders down to `maxDepth` levels.
std::optional<QString> findReadmePath(const QString &folder, int maxDepth);

} // namespace qm::AgentContext
