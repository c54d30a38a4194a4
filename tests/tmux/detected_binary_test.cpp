/*
 * Pins down how a command line is turned into candidate words, a known agent and a short label.
 * The tests call the three functions directly on literal command lines, and the last two run
 * through tables in which a failing row prints its command line.
 */
#include "models/detected_binary.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using DetectedBinaryDetection::detect;
using DetectedBinaryDetection::detectionCandidates;
using DetectedBinaryDetection::normalizedCommandLabel;

TEST(DetectedBinary, CandidatesAreLowercaseWordsInOrderWithoutDuplicates)
{
    EXPECT_EQ(detectionCandidates(u"node /opt/homebrew/bin/claude --resume"),
              (QStringList{"node", "/opt/homebrew/bin/claude", "opt", "homebrew", "bin", "claude", "--resume", "resume"}));
    EXPECT_EQ(detectionCandidates(u"'/usr/local/bin/Gemini.js'"), detectionCandidates(u"/usr/local/bin/gemini.js"));
    // A word is followed by its form without the extension, then by its pieces, each again with
    // its shorter forms. "codex" comes out of codex.exe and appears once, and "c:" is followed by
    // "c".
    EXPECT_EQ(detectionCandidates(u"C:\\tools\\codex.exe"),
              (QStringList{"c:\\tools\\codex.exe", "c:\\tools\\codex", "c:", "c", "tools", "codex.exe", "codex", "exe"}));
    EXPECT_TRUE(detectionCandidates(u" \t\n ").isEmpty());
}

TEST(DetectedBinary, RecognisesAgentsInCommandLines)
{
    struct Case {
        const char16_t *commandLine;
        std::optional<DetectedBinary> agent;
    };
    // The rows that give nullopt matter as much as the matches: "t3" is an agent but "t3x" is not,
    // so a bare prefix is not enough.
    const Case cases[] = {
        {u"claude", DetectedBinary::claudeCode},
        {u"node /Users/me/.npm/_npx/1/node_modules/@anthropic-ai/claude-code/cli.js", DetectedBinary::claudeCode},
        {u"claude-codex", DetectedBinary::claudeCode}, // Claude is tried first
        {u"codex --full-auto", DetectedBinary::codex},
        {u"node /usr/lib/node_modules/@openai/codex/bin/codex.js", DetectedBinary::codex},
        {u"C:\\tools\\codex.exe", DetectedBinary::codex},
        {u"OpenCode run", DetectedBinary::openCode},
        {u"open-code", DetectedBinary::openCode},
        {u"'/usr/local/bin/gemini'", DetectedBinary::geminiCLI},
        {u"t3", DetectedBinary::t3Code},
        {u"/opt/t3-code/bin/app", DetectedBinary::t3Code},
        {u"t3x", std::nullopt},
        {u"zsh", std::nullopt},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(detect(c.commandLine), c.agent) << QString::fromUtf16(c.commandLine).toStdString();
}

TEST(DetectedBinary, LabelsSkipWrappersVersionsAndSuffixes)
{
    struct Case {
        const char16_t *commandLine;
        const char16_t *label;
    };
    // A trailing version is dropped before the name is judged: node-20.11.1 leaves node, which is
    // passed over as a wrapper, so the label falls back to Terminal. v1.2.3 is all version and
    // falls back too, while v1.2-beta stays whole.
    const Case cases[] = {
        {u"npx vite --port 5173", u"vite"},
        {u"nvim_v0.9.5", u"nvim"},
        {u"my-server-2", u"my-server"},
        {u"bash", u"Terminal"},
        {u"node-20.11.1", u"Terminal"},
        {u"v1.2.3", u"Terminal"},
        {u"", u"Terminal"},
        {u" \n\t", u"Terminal"},
        {u"node /opt/homebrew/bin/claude --resume", u"claude"},
        {u"'/usr/local/bin/gemini'", u"gemini"},
        {u"v1.2-beta", u"v1.2-beta"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(normalizedCommandLabel(c.commandLine), QString::fromUtf16(c.label))
            << QString::fromUtf16(c.commandLine).toStdString();
}

} // namespace
} // namespace qm
