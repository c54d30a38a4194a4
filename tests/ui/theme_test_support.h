#pragma once

#include "support/test_environment.h"
#include "support/test_files.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QDir>
#include <memory>

namespace qm::test {

// A manager over a settings file and terminal folders of its own, with no desktop
// preference unless one is given.
inline ThemeManager::Environment themeEnvironment(const QString &folder)
{
    ThemeManager::Environment environment;
    environment.configPath = folder + QStringLiteral("/.quillmarsh/theme.json");
    environment.terminals.home = folder;
    environment.terminals.configHome = folder + QStringLiteral("/config");
    environment.terminals.ghosttySystemThemeFolders = {folder + QStringLiteral("/usr-share-ghostty-themes")};
    return environment;
}

inline std::unique_ptr<ThemeManager> makeThemeManager(const ThemeManager::Environment &environment)
{
    return std::make_unique<ThemeManager>(environment);
}

} // namespace qm::test
