#pragma once

// The colours that mark a coding agent or an agent source wherever the sidebar and its
// windows name one. The five brand colours are fixed; an unknown agent, the user as a
// writer and a source label without "codex" take a colour of the theme in force.

#include "models/agent_context_models.h"
#include "models/agent_editable_module_models.h"
#include "models/detected_binary.h"

#include <QtCore/QStringView>
#include <QtGui/QColor>

namespace qm {

struct ThemeDefinition;

// Codex's blue, given in Adobe RGB (1998) as 122/145/251, as the sRGB colour that shows it.
QColor codexBlue();
QColor agentBrandColor(DetectedBinary binary, const ThemeDefinition &theme);
QColor agentSourceTextColor(AgentSessionSource source);
QColor agentSourceTextColor(AgentEditableModuleWriterSource source, const ThemeDefinition &theme);
// Codex's blue when the label contains "codex" in any letter case; else the theme's mint.
QColor agentSourceTextColor(QStringView sourceLabel, const ThemeDefinition &theme);

} // namespace qm
