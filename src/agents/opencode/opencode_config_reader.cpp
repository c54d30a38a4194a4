#include "agents/opencode/opencode_config_reader.h"

namespace qm {

QStringList OpenCodeConfigReader::globalConfigPaths(const QString &homeDirectory)
{
    const QString folder = homeDirectory + QStringLiteral("/.config/opencode");
    return {folder + QStringLiteral("/opencode.json"), folder + QStringLiteral("/opencode.jsonc")};
}

QStringList OpenCodeConfigReader::projectConfigPaths(const std::optional<QString> &projectPath)
{
    if (!projectPath)
        return {};
    const QString &project = *projectPath;
    return {project + QStringLiteral("/opencode.json"), project + QStringLiteral("/opencode.jsonc"),
            project + QStringLiteral("/.opencode/opencode.json"), project + QStringLiteral("/.opencode/opencode.jsonc")};
}

} // namespace qm
