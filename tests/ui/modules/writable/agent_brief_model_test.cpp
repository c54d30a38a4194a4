/*
 * Pins down the text logic behind the agent brief and the two writable lists, without building a
 * widget or a store. A table of inputs goes through parseAgentEditableModule() and is compared as
 * whole parsed values; the other two tests compare subtitles, labels and fixed texts with what the
 * static helpers return. The tests share no state, so they can run in any order.
 */
#include "ui/modules/writable/agent_brief_model.h"
#include "ui/modules/writable/writable_list_models.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Puts single newlines between the parts and none after the last, so the final line of a case is
// always one that stops without a line break.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList all;
    for (const char *part : parts)
        all.append(QString::fromUtf8(part));
    return all.join(u'\n');
}

TEST(AgentBriefParsing, SectionsItemsAndPlaceholders)
{
    // The expected value lists current, next, blockers and notes in that order. Current is
    // optional, so std::nullopt means no line was found for it, while an unused section is just an
    // empty list.
    struct Case {
        const char *name;
        QString text;
        ParsedAgentEditableModule expected;
    };
    // In the first case "- [ ] ship it" loses just its hyphen and blank and stays "[ ] ship it",
    // and "- none" is dropped as a placeholder. A star is no bullet, so "* star item" is kept
    // whole. A heading must match entirely: "NEXT ACTIONS" is known in capitals, but "Next steps"
    // and "Next:" send their items to the notes.
    const Case cases[] = {
        {"the agent instructions' shape",
         lines({"## Current", "Wiring the parser", "", "## Next", "- write tests", "- [ ] ship it", "## Blockers",
                "- none"}),
         {QStringLiteral("Wiring the parser"), {QStringLiteral("write tests"), QStringLiteral("[ ] ship it")}, {}, {}}},
        {"headings after the hash marks at both ends, in any case",
         lines({"### Risks", "- flaky CI", "## NEXT ACTIONS ##", "* star item", "# What changed", "- renamed x",
                "## Next steps", "- goes to notes", "## Next:", "- also notes"}),
         {std::nullopt,
          {QStringLiteral("* star item")},
          {QStringLiteral("flaky CI")},
          {QStringLiteral("renamed x"), QStringLiteral("goes to notes"), QStringLiteral("also notes")}}},
        {"a second current line is the first note",
         lines({"# Current", "one", "two"}),
         {QStringLiteral("one"), {}, {}, {QStringLiteral("two")}}},
        {"placeholders in other capitals are skipped, beginnings are not",
         lines({"## Blockers", "- No Blockers Right Now", "- Nothing at the moment", "- none yet"}),
         {std::nullopt, {}, {QStringLiteral("none yet")}, {}}},
        {"a lone hyphen is skipped anywhere, two hyphens are an item",
         lines({"## Next", "-", "-    ", "--", "  - spaced   "}),
         {std::nullopt, {QStringLiteral("--"), QStringLiteral("spaced")}, {}, {}}},
        {"text without headings is notes",
         lines({"plain line", "  - bullet"}),
         {std::nullopt, {}, {}, {QStringLiteral("plain line"), QStringLiteral("bullet")}}},
        {"every newline character ends a line",
         QStringLiteral("## Next\r\n- a\r- b\u2028- c\u0085# Notes\u2029kept"),
         {std::nullopt, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {}, {QStringLiteral("kept")}}},
        {"headings only", lines({"## Current", "## Next", "#"}), {}},
        {"white space only", QStringLiteral(" \n\t\n"), {}},
    };
    for (const Case &c : cases) {
        const ParsedAgentEditableModule parsed = parseAgentEditableModule(c.text);
        // Comparing whole values also catches an item that lands in a second section besides the
        // right one. The loop goes on after a failure, so the name tells which case it was.
        EXPECT_EQ(parsed, c.expected) << c.name;
    }
    EXPECT_TRUE(parseAgentEditableModule(QString()).isEmpty());
    // One note is enough to make the result non-empty, even with no current line, next item or
    // blocker.
    EXPECT_FALSE(parseAgentEditableModule(QStringLiteral("note")).isEmpty());
}

TEST(AgentBriefTexts, InstructionsSubtitleWritesAndLabels)
{
    const QString &instructions = AgentBrief::agentInstructionsText();
    // Counts UTF-16 units, not bytes. Together with the 42 newlines, which make 43 lines, this
    // fails on an accidental edit of the text; a wanted edit has to update the numbers here.
    EXPECT_EQ(instructions.size(), 1538);
    EXPECT_EQ(instructions.count(u'\n'), 42);
    EXPECT_TRUE(instructions.startsWith(QStringLiteral("You are updating this repo's Quillmarsh `Agent Brief`.\n\n")));
    EXPECT_TRUE(instructions.endsWith(QStringLiteral("## Blockers\n-")));
    EXPECT_TRUE(instructions.contains(QStringLiteral("`.quillmarsh/brief.md`")));

    EXPECT_EQ(AgentBrief::subtitle(std::nullopt), std::nullopt);
    AgentEditableModuleRecord record;
    record.revision = 1;
    // A missing record gives no subtitle, but revision 1 does, and the noun has no singular form.
    EXPECT_EQ(AgentBrief::subtitle(record), QStringLiteral("1 revs"));

    QList<AgentEditableModuleAuditEntry> entries;
    // Switching writes on or off and changing the content alternate here, so the result shows both
    // that the switches are filtered out and that the rest keeps its order: Replace, then Clear.
    for (auto action : {AgentEditableModuleAuditAction::writesEnabled, AgentEditableModuleAuditAction::replace,
                        AgentEditableModuleAuditAction::writesDisabled, AgentEditableModuleAuditAction::clear}) {
        AgentEditableModuleAuditEntry entry;
        entry.action = action;
        entries.append(entry);
    }
    const QList<AgentEditableModuleAuditEntry> writes = AgentBrief::contentWrites(entries);
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(AgentBrief::actionLabel(writes[0].action), QStringLiteral("Replace"));
    EXPECT_EQ(AgentBrief::actionLabel(writes[1].action), QStringLiteral("Clear"));
    EXPECT_EQ(AgentBrief::writerName(AgentEditableModuleWriterSource::codex), QStringLiteral("Codex"));

    // The family name has to reach the style of both code elements, in single quotes because the
    // attribute itself uses double ones.
    EXPECT_EQ(AgentBrief::approvalMessageHtml(QStringLiteral("Mono")),
              QStringLiteral("Allow Quillmarsh to create <code style=\"font-family: 'Mono'\">.quillmarsh/project-id</code> "
                             "and <code style=\"font-family: 'Mono'\">.quillmarsh/brief.md</code> for this project so "
                             "the brief follows the repo instead of only living in app-global state."));
}

TEST(WritableListTexts, SubtitlesAndTheTrimTest)
{
    EXPECT_EQ(WritableLists::nextActionsSubtitle({}), std::nullopt);
    // Sized construction value-initializes the items, which start out not completed: 12 less the
    // one set below gives 11.
    QList<ProjectChecklistItem> items(12);
    items[3].isCompleted = true;
    EXPECT_EQ(WritableLists::nextActionsSubtitle(items), QStringLiteral("11 open"));
    for (ProjectChecklistItem &item : items)
        item.isCompleted = true;
    // A list with everything done still has a subtitle; std::nullopt is kept for the empty list.
    EXPECT_EQ(WritableLists::nextActionsSubtitle(items), QStringLiteral("0 open"));

    EXPECT_EQ(WritableLists::commandStagingSubtitle({}), std::nullopt);
    EXPECT_EQ(WritableLists::commandStagingSubtitle(QList<CommandStagingItem>(1)), QStringLiteral("1 items"));
    EXPECT_EQ(WritableLists::commandStagingSubtitle(QList<CommandStagingItem>(9)), QStringLiteral("9 items"));

    // The text is judged after trimming: blanks, newlines and tabs alone leave nothing to add,
    // while " x " still has a character.
    EXPECT_FALSE(WritableLists::canAdd(QStringLiteral(" \n\t ")));
    EXPECT_TRUE(WritableLists::canAdd(QStringLiteral(" x ")));
    EXPECT_EQ(WritableLists::stagedItemBadge(CommandStagingItemKind::sql), QStringLiteral("SQL"));
    EXPECT_EQ(WritableLists::stagedItemBadge(CommandStagingItemKind::patch), QStringLiteral("PATCH"));
}

} // namespace
} // namespace qm
