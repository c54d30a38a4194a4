#pragma once

// Codex's configuration as the agent configuration module shows it, from the user's
// ~/.codex/config.toml overlaid by the project's .codex/config.toml: model settings, the
// project's trust level, enabled features and enabled plugins. Codex writes a small part
// of TOML that a line reader covers; anything outside it is ignored line by line.

#include "models/agent_context_models.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <optional>

namespace qm::AgentContext {

using TomlTable = QMap<QString, QString>;

// Values are unquoted text; nothing is typed. Table names are kept as written between the
// outer brackets, quotes included ("projects.\"/p\"").
struct SimpleTomlDocument {
    TomlTable topLevel;
    QMap<QString, TomlTable> sections;
    bool operator==(const SimpleTomlDocument &) const = default;
};

// Header lines "[name]", "key = value" assignments, "#" comment lines. Escapes,
// single-quoted and multi-line strings, inline tables and trailing comments are not
// understood (a trailing comment stays in the value).
SimpleTomlDocument parseSimpleTOML(QStringView text);
// Trimmed; the text between the double quotes when it starts and ends with one.
QString unquoteTomlValue(QStringView value);
// The trust level of the project's own "projects" table or of its nearest configured
// ancestor folder.
std::optional<QString> codexTrustLevel(const QString &projectPath, const QMap<QString, TomlTable> &sections);

AgentCLIConfig parseCodexCLIConfig(const QString &globalConfigText, const std::optional<QString> &projectConfigText,
                                   const std::optional<QString> &projectPath, const QString &globalConfigPath,
                                   const std::optional<QString> &projectConfigPath, const QString &homeDirectory,
                                   const std::optional<QString> &activePermissionMode);

} // namespace qm::AgentContext
