/*
 * Pins down how modules are named: older names fold into "Agent Brief", a clash within a list gets
 * a number, and one record is picked as the primary brief. The last two agree with the fold, so a
 * blank name becomes "Agent Brief" and a record called "brief" can be primary.
 */
#include "writable/agent_editable_module_naming.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

AgentEditableModuleRecord named(const QString &name,
                                AgentEditableModuleContentFormat format = AgentEditableModuleContentFormat::markdown)
{
    AgentEditableModuleRecord record;
    record.id = QUuid::createUuid();
    record.name = name;
    record.contentFormat = format;
    return record;
}

TEST(AgentEditableModuleNaming, FoldsLegacyNamesKeepingTheSuffixCase)
{
    // The folded words must end at a word boundary, so "Briefing" stays as it is.
    const std::pair<const char *, const char *> cases[] = {
        {"brief", "Agent Brief"},
        {"  BRIEF\n", "Agent Brief"},
        {"Agent Editable Module", "Agent Brief"},
        {"Brief Notes", "Agent Brief Notes"},
        {"agent editable module notes", "Agent Brief notes"},
        {"", "Agent Brief"},
        {" \t", "Agent Brief"},
        {"agent brief", "agent brief"},
        {"Briefing", "Briefing"},
        {"  Notes ", "Notes"},
    };
    for (const auto &[name, folded] : cases)
        EXPECT_EQ(normalizedLegacyAgentEditableModuleName(QString::fromUtf8(name)), QString::fromUtf8(folded)) << name;
}

TEST(AgentEditableModuleNaming, UniqueNamesIgnoreCaseAndKeepTheBase)
{
    const AgentEditableModuleRecord shouting = named("AGENT BRIEF");
    EXPECT_EQ(uniqueAgentEditableModuleName(" ", {}), "Agent Brief");
    EXPECT_EQ(uniqueAgentEditableModuleName("Agent Brief", {shouting}), "Agent Brief 2");
    EXPECT_EQ(uniqueAgentEditableModuleName("Agent Brief", {shouting}, shouting.id), "Agent Brief");
    // "notes" clashes with "Notes" and "notes 2" with "NOTES 2", so the count goes on to 3.
    EXPECT_EQ(uniqueAgentEditableModuleName("notes", {named("Notes"), named("NOTES 2")}), "notes 3");
}

TEST(AgentEditableModuleNaming, PrimaryBriefIsTheFirstMarkdownRecordFoldingToAgentBrief)
{
    EXPECT_EQ(primaryAgentBriefIndex({named("Agent Brief", AgentEditableModuleContentFormat::checklist), named("brief")}),
              1);
    // The fold leaves "agent brief" in lower case, which does not count as "Agent Brief" here.
    EXPECT_FALSE(primaryAgentBriefIndex({named("agent brief")}));
    EXPECT_FALSE(primaryAgentBriefIndex({}));
}

} // namespace
} // namespace qm
