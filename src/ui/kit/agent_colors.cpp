/*
 * Maps agents and writers to colours with switches that have no default label, each followed by a
 * fallback for values outside its enum. The overloads share the constants and codexBlue(), so one
 * change recolours an agent in each of them. The theme is read only where no brand colour applies.
 */
#include "ui/kit/agent_colors.h"

#include "ui/theme/adobe_rgb_color.h"
#include "ui/theme/theme_definition.h"

namespace qm {

namespace {

const QColor kClaude(0xC4, 0x68, 0x49);
const QColor kOpenCode(0xAB, 0xA1, 0x98);
const QColor kGemini(0x7C, 0x5C, 0xFF);
const QColor kT3Code(0xE2, 0x6D, 0x2D);

} // namespace

QColor codexBlue()
{
    // Converted once: the conversion is a colour-space transform.
    static const QColor colour = adobeRgbColor(122, 145, 251);
    return colour;
}

QColor agentBrandColor(DetectedBinary binary, const ThemeDefinition &theme)
{
    switch (binary) {
    case DetectedBinary::claudeCode: return kClaude;
    case DetectedBinary::codex: return codexBlue();
    case DetectedBinary::openCode: return kOpenCode;
    case DetectedBinary::geminiCLI: return kGemini;
    case DetectedBinary::t3Code: return kT3Code;
    case DetectedBinary::unknown: return theme.text2;
    }
    return theme.text2;
}

QColor agentSourceTextColor(AgentSessionSource source)
{
    switch (source) {
    case AgentSessionSource::claudeCode: return kClaude;
    case AgentSessionSource::codex: return codexBlue();
    case AgentSessionSource::openCode: return kOpenCode;
    }
    // An overload without a theme has no neutral colour to fall back on, so it uses Claude's.
    return kClaude;
}

QColor agentSourceTextColor(AgentEditableModuleWriterSource source, const ThemeDefinition &theme)
{
    switch (source) {
    case AgentEditableModuleWriterSource::user: return theme.text3;
    case AgentEditableModuleWriterSource::claude: return kClaude;
    case AgentEditableModuleWriterSource::codex: return codexBlue();
    }
    return theme.text3;
}

QColor agentSourceTextColor(QStringView sourceLabel, const ThemeDefinition &theme)
{
    // "Codex CLI" matches; an empty label does not and takes mint.
    return sourceLabel.contains(u"codex", Qt::CaseInsensitive) ? codexBlue() : theme.mint;
}

} // namespace qm
