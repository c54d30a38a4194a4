/*
 * Checks the colours that stand for agents through two lookups: one by detected binary and theme,
 * one by session source, module writer or free text. Known binaries must keep one colour in a
 * light and a dark theme. An unknown binary and a user's own writing take a text colour of the
 * theme passed in.
 */
#include "ui/kit/agent_colors.h"

#include "ui/theme/adobe_rgb_color.h"
#include "ui/theme/theme_catalog.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AgentColors, BrandColoursAreFixedAndAnUnknownAgentFollowsTheTheme)
{
    const ThemeDefinition &light = ThemeCatalog::codexLight();
    const ThemeDefinition &dark = ThemeCatalog::thickGlassDark();
    const std::pair<DetectedBinary, QColor> fixed[] = {
        {DetectedBinary::claudeCode, QColor("#C46849")}, {DetectedBinary::codex, adobeRgbColor(122, 145, 251)},
        {DetectedBinary::openCode, QColor("#ABA198")},   {DetectedBinary::geminiCLI, QColor("#7C5CFF")},
        {DetectedBinary::t3Code, QColor("#E26D2D")},
    };
    // The raw name goes into the failure message, since two colours alone would not tell which
    // binary failed.
    for (const auto &[binary, colour] : fixed) {
        EXPECT_EQ(agentBrandColor(binary, light), colour) << rawValue(binary).toStdString();
        EXPECT_EQ(agentBrandColor(binary, dark), colour) << rawValue(binary).toStdString();
    }
    EXPECT_EQ(agentBrandColor(DetectedBinary::unknown, light), light.text2);
    EXPECT_EQ(agentBrandColor(DetectedBinary::unknown, dark), dark.text2);
    // Adobe RGB's wider green lies outside sRGB's: the blue shifts once converted.
    EXPECT_NE(codexBlue(), QColor(122, 145, 251));
}

TEST(AgentColors, SourceColours)
{
    const ThemeDefinition &theme = ThemeCatalog::codexLight();
    EXPECT_EQ(agentSourceTextColor(AgentSessionSource::claudeCode), QColor("#C46849"));
    EXPECT_EQ(agentSourceTextColor(AgentSessionSource::codex), codexBlue());
    EXPECT_EQ(agentSourceTextColor(AgentSessionSource::openCode), QColor("#ABA198"));
    EXPECT_EQ(agentSourceTextColor(AgentEditableModuleWriterSource::user, theme), theme.text3);
    EXPECT_EQ(agentSourceTextColor(AgentEditableModuleWriterSource::claude, theme), QColor("#C46849"));
    EXPECT_EQ(agentSourceTextColor(AgentEditableModuleWriterSource::codex, theme), codexBlue());
    // An upper-case word inside a longer text is enough to match.
    EXPECT_EQ(agentSourceTextColor(u"OpenAI CODEX skills", theme), codexBlue());
    // Free text differs from the enum here: the claude writer source above gives #C46849, the same
    // word as text gives the theme's mint.
    EXPECT_EQ(agentSourceTextColor(u"claude", theme), theme.mint);
}

} // namespace
} // namespace qm
