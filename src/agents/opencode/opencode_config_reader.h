#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// OpenCode's configuration files: one global and one project file are used, the first
// candidate of each group that reads as a JSON object. Only the candidate paths are
// needed so far (the agent input fingerprint watches them).
struct OpenCodeConfigReader {
    QString homeDirectory;

    // ~/.config/opencode/opencode.json, then opencode.jsonc.
    static QStringList globalConfigPaths(const QString &homeDirectory);
    // opencode.json, opencode.jsonc, .opencode/opencode.json, .opencode/opencode.jsonc
    // appended to the project path as text; none without a project.
    static QStringList projectConfigPaths(const std::optional<QString> &projectPath);
};

} // namespace qm
