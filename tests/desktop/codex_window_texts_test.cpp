/*
 * Feeds short texts to the predicates that sort a Codex window's strings into kinds: timestamps,
 * interface labels, placeholder drafts, model, branch, work mode, project and chat titles. Each
 * test hands one predicate and a table of texts with their answers to expectAll, so a rule is
 * pinned by adding a row. The last test depends on the kinds of the earlier ones, since a project
 * name or chat title is refused when it reads as one of them.
 */
#include "desktop/codex/codex_window_texts.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace CodexWindowTexts;

struct TextCase {
    const char *text;
    bool expected;
};

void expectAll(bool (*predicate)(const QString &), std::initializer_list<TextCase> cases, const char *name)
{
    // EXPECT rather than ASSERT, so a wrong row does not hide the rows after it. The quotes in the
    // message make blank and padded texts visible.
    for (const TextCase &c : cases)
        EXPECT_EQ(predicate(QString::fromUtf8(c.text)), c.expected) << name << ": '" << c.text << "'";
}

TEST(CodexWindowTexts, TimesChromeAndPlaceholders)
{
    expectAll(looksLikeTimestamp,
              {{"2h", true}, {"5m ago", true}, {"3mo", true}, {"10:42 pm", true}, {"9:05", true}, {"Today", true},
               {"yesterday", true}, {"2 hours", false}, {"10:42:11", false}, {"h2", false}},
              "timestamp");
    // A sign and digits are both needed: "+120" and "-3,400" count as chrome, "+" and "120" do
    // not.
    expectAll(isIgnoredChromeStaticText,
              {{" Settings ", true}, {"New chat", true}, {"OPEN IN FINDER", true}, {"+120", true}, {"-3,400", true},
               {"1 file changed", true}, {"3 files changed", true}, {"+", false}, {"120", false},
               {"Fix login", false}},
              "chrome");
    expectAll(isPlaceholderInputDraft,
              {{"", true}, {"   ", true}, {"Ask Codex anything…", true}, {"ask codex anything...", true},
               {"Ask for follow-up changes", true}, {"Ask a question", true}, {"Asking is fine", false},
               {"Fix the test", false}},
              "placeholder");
}

TEST(CodexWindowTexts, LabelsOfTheComposer)
{
    expectAll(isModelTitle, {{"gpt-5-codex", true}, {"GPT-4.1", true}, {"o3-mini", true}, {"O4", true},
                             {"Codex Mini", true}, {"claude", false}},
              "model");
    expectAll(isBranchTitle, {{"main", true}, {"Staging", true}, {"feature/login", true}, {"feat-x", true},
                              {"fix-y", true}, {"mainline", false}},
              "branch");
    expectAll(isWorkModeTitle, {{"Work locally", true}, {"Cloud", true}, {"Run locally", true}, {"Worktree", false}},
              "work mode");
}

TEST(CodexWindowTexts, ProjectNamesAreSingleWordsOfNoOtherKind)
{
    // The two long names differ by one digit, so together they pin the greatest length. The other
    // refused rows are blank, hold a character that is not allowed, or belong to another kind.
    expectAll(looksLikeProjectName,
              {{"myapp", true}, {"my-app_2.0", true}, {"refactor", true}, {"..", true}, {"", false},
               {"my app", false}, {"a/b", false}, {"main", false}, {"gpt-5", false}, {"Cloud", false},
               {"Undo", false}, {"history", false}, {"High", false}, {"read-only", false}, {"Settings", false},
               {"café", false}, {"x1234567890123456789012345678901234567890123456789012345678901234", false},
               {"x123456789012345678901234567890123456789012345678901234567890123", true}},
              "project");
    // Padding does not turn one word into a title: "  Fix  " is refused, while "  Fix login  " has
    // two words and passes.
    expectAll(isUsableChatTitle,
              {{"Fix login form", true}, {"  Fix login  ", true}, {"  Fix  ", false}, {"refactor", false}, {"2h", false}, {"+12", false},
               {" ", false}},
              "chat title");
}

} // namespace
} // namespace qm
