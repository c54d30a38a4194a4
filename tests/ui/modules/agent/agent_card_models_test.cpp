/*
 * Feeds hand-built agent data to the functions behind the agent cards and compares the texts,
 * colours, ids and row order they return, with no widget made. Small builders near the tests fill
 * in the fields a case does not care about, and two helpers flatten lists of groups or rows into
 * strings, so that one comparison covers content and order. Times are counted from a fixed
 * reference date and the locale is passed in, which keeps the expected texts the same from run to
 * run. Where a function drops, caps or sorts entries, the input is longer or more disordered than
 * the expected result.
 */
#include "ui/modules/agent/agent_config_model.h"
#include "ui/modules/agent/agent_config_rows.h"
#include "ui/modules/agent/agent_module_colors.h"
#include "ui/modules/agent/agent_skills_model.h"
#include "ui/modules/agent/agent_todo_model.h"
#include "ui/modules/agent/goal_module_model.h"
#include "ui/modules/agent/tool_call_timeline_model.h"
#include "ui/modules/agent/transcript_summary_model.h"

#include "agents/agent_module_texts.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Handed to the models that format numbers and dates, so that texts such as "1.5k tokens" do not
// follow the locale of the machine running the test.
const QLocale english(QLocale::English, QLocale::UnitedStates);

AgentTodoItem todo(const char *text, AgentTodoStatus status, AgentSessionSource source = AgentSessionSource::codex)
{
    return {QString::fromUtf8(text), status, source};
}

// The seconds give both the time and the call id, so calls meant to be distinct need different
// values.
ToolCallTimelineEntry call(const QString &tool, double seconds = 0, ToolCallStatus status = ToolCallStatus::succeeded)
{
    ToolCallTimelineEntry entry;
    entry.source = AgentSessionSource::claudeCode;
    entry.sessionID = QStringLiteral("session");
    entry.toolName = tool;
    entry.timestamp = Date::fromReferenceSeconds(seconds);
    entry.status = status;
    // QString::number writes a double with six significant digits by default: 1000 becomes "1000",
    // but values that differ only beyond the sixth digit would share an id.
    entry.toolCallID = QString::number(seconds);
    return entry;
}

// Turns each group into "name=count", keeping the order, so that one list comparison checks names,
// counts and sorting together and a failure prints readably.
QStringList names(const QList<ToolNameGroup> &groups)
{
    QStringList result;
    for (const ToolNameGroup &group : groups)
        result.append(group.name + u'=' + QString::number(group.count));
    return result;
}

TEST(AgentTodoModel, CountsOpenItemsAndDoneOnes)
{
    const AgentTodoModel model = agentTodoModel(
        {todo("a", AgentTodoStatus::completed), todo("b", AgentTodoStatus::inProgress), todo("c", AgentTodoStatus::unknown)},
        QStringLiteral("3 todos"));
    EXPECT_EQ(model.subtitle, "2 open");
    EXPECT_EQ(model.done, 1);
    EXPECT_EQ(model.total, 3);
    EXPECT_EQ(model.progressSuffix(), " of 3 done");
    EXPECT_DOUBLE_EQ(model.fraction(), 1.0 / 3);
    // Stops the test here if the size is off, because the lines below index into the rows.
    ASSERT_EQ(model.rows.size(), 3);
    EXPECT_TRUE(model.rows[0].completed);
    EXPECT_FALSE(model.rows[1].completed) << "in progress looks like pending";
    // The id joins the source and the text, not the position, so it stays the same when the item
    // moves in the list.
    EXPECT_EQ(model.rows[0].id, "codex|a");

    const AgentTodoModel empty = agentTodoModel({}, QStringLiteral("Waiting for agent todo..."));
    // Without items there is no subtitle at all, whereas a list whose items are all completed
    // still says "0 open".
    EXPECT_FALSE(empty.subtitle);
    // An empty list must give 0 here and not the result of dividing 0 by 0, which would be no
    // usable length for a bar.
    EXPECT_DOUBLE_EQ(empty.fraction(), 0);
    const AgentTodoModel allDone = agentTodoModel({todo("a", AgentTodoStatus::completed)}, QString());
    EXPECT_EQ(allDone.subtitle, "0 open");
    EXPECT_DOUBLE_EQ(allDone.fraction(), 1);
}

TEST(ToolCallTimelineModel, GroupsToolsByCountThenCodePoint)
{
    // Ties go by code point: upper case first.
    QList<ToolCallTimelineEntry> entries;
    // The list's size before each append becomes the seconds, so the 16 calls get the times and
    // ids 0 to 15.
    for (const char *tool : {"bash", "Bash", "Read", "Read", "Read", "Edit", "Edit", "Edit", "Write", "Write", "Write",
                             "Write", "Write", "Grep", "Glob", "Task"})
        entries.append(call(QString::fromUtf8(tool), double(entries.size())));
    // Edit and Read tie at 3 and go by name. Among the single calls "Bash" comes first and "bash"
    // last, since capital letters have lower code points than small ones.
    EXPECT_EQ(names(toolNameGroups(entries)), QStringList({"Write=5", "Edit=3", "Read=3", "Bash=1", "Glob=1", "Grep=1",
                                                           "Task=1", "bash=1"}));
    const ToolCallChart chart = toolCallChart(entries);
    // The chart keeps the first 4 of the 8 groups, so of the five tools called once only "Bash"
    // gets a bar.
    EXPECT_EQ(names(chart.bars), QStringList({"Write=5", "Edit=3", "Read=3", "Bash=1"}));
    EXPECT_EQ(chart.largestCount, 5);
    EXPECT_DOUBLE_EQ(chart.fraction(chart.bars[0]), 1);
    // Bars are measured against the largest count, not the total of 16: Edit has 3 of Write's 5,
    // which is 0.6.
    EXPECT_DOUBLE_EQ(chart.fraction(chart.bars[1]), 0.6);

    // One tool only: no chart; canonically equivalent names and the empty name.
    EXPECT_FALSE(toolCallChart({call("Bash", 1), call("Bash", 2)}).isShown());
    // The first two names are the same word, with the accented letter as one code point and as a
    // letter plus a combining mark. They count as one group under the spelling met first, and the
    // call without a name keeps a group of its own.
    EXPECT_EQ(names(toolNameGroups({call(QStringLiteral("caf\u00e9"), 1), call(QStringLiteral("cafe\u0301"), 2),
                                    call(QString(), 3)})),
              QStringList({QStringLiteral("caf\u00e9=2"), "=1"}));
    EXPECT_FALSE(toolCallChart({}).isShown());

    EXPECT_EQ(toolCallTimelineSubtitle(0), "0 events");
    // Badge and colour are chosen separately from the same status, so both mappings are checked
    // for all three values used here, the unknown one included.
    EXPECT_EQ(toolCallStatusBadge(ToolCallStatus::succeeded), "ok");
    EXPECT_EQ(toolCallStatusBadge(ToolCallStatus::failed), "fail");
    EXPECT_EQ(toolCallStatusBadge(ToolCallStatus::unknown), "...");
    EXPECT_EQ(entryStatusColor(ToolCallStatus::succeeded), ThemeColor{ThemeColorRole::green});
    EXPECT_EQ(entryStatusColor(ToolCallStatus::failed), ThemeColor{ThemeColorRole::red});
    EXPECT_EQ(entryStatusColor(ToolCallStatus::unknown), ThemeColor{ThemeColorRole::yellow});
}

TEST(TranscriptSummaryModel, RowsFollowWhatTheSummaryHolds)
{
    // With no summary the status text is still passed through, so the card has something to say
    // while subtitle and rows are absent.
    const TranscriptSummaryModel none =
        transcriptSummaryModel(std::nullopt, QStringLiteral("No session."), QStringLiteral("claude"), Date(), english);
    EXPECT_FALSE(none.hasSummary);
    EXPECT_FALSE(none.subtitle);
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(none.statusText, "No session.");

    // Sets just the id, path and counts; what stays unset shows which rows are optional and which
    // come regardless.
    AgentTranscriptSummary counts;
    counts.sessionID = QStringLiteral("0123456789abcdef");
    counts.filePath = QStringLiteral("/home/me/.claude/projects/x/s.jsonl");
    counts.userMessageCount = 4;
    counts.assistantMessageCount = 6;
    counts.toolCallCount = 12;
    const TranscriptSummaryModel model =
        transcriptSummaryModel(counts, QStringLiteral("ok"), QStringLiteral("claude"), Date(), english);
    // The id has 16 characters and the subtitle keeps the last 10, so "012345" is cut off.
    EXPECT_EQ(model.subtitle, "6789abcdef");
    // Counts and both dates have a row even when nothing is known, with "Unknown" for a missing
    // date. Title, folder, goal, prompt, model, context and files get no row here because they
    // were not set.
    EXPECT_EQ(model.rows, (QList<TranscriptInfoRow>{{"Msgs", "U 4 / A 6", std::nullopt},
                                                   {"Tools", "12", std::nullopt},
                                                   {"Start", "Unknown", std::nullopt},
                                                   {"Update", "Unknown", std::nullopt}}));
    EXPECT_EQ(model.pathToolTip, "claude transcript: /home/me/.claude/projects/x/s.jsonl");

    AgentTranscriptSummary full = counts;
    // An id of fewer than 10 characters is shown whole.
    full.sessionID = QStringLiteral("short");
    // Assigning an empty string still sets the field: the "Title" row appears below, though it was
    // missing from the summary that left the title alone.
    full.title = QString();
    full.cwd = QStringLiteral("/work/app");
    full.goal = AgentGoalContext{QStringLiteral("Ship"), AgentGoalStatus::paused, {}, {}, {}, 1500, {}};
    full.lastPrompt = QStringLiteral("go");
    full.model = QStringLiteral("gpt");
    // Only the size of the window is given. That is enough to bring in the "Context" row, but its
    // value reads "Unknown".
    full.contextWindow = 200000;
    // Zero is a known count and differs from an unset one: it yields the row "0 changed in
    // session", while the first summary had no "Files" row.
    full.sessionFileChangeCount = 0;
    const TranscriptSummaryModel all =
        transcriptSummaryModel(full, QString(), QStringLiteral("codex"), Date(), english);
    EXPECT_EQ(all.subtitle, "short");
    QStringList titles;
    for (const TranscriptInfoRow &row : all.rows)
        titles.append(row.title);
    // The order is fixed, and the checks by index below lean on it: 2 is the goal, 5 the context
    // and 8 the files.
    EXPECT_EQ(titles, QStringList({"Title", "CWD", "Goal paused", "Prompt", "Model", "Context", "Msgs", "Tools", "Files",
                                   "Start", "Update"}));
    // The goal's text and its usage share one value, split by a line break; 1500 tokens are
    // written as 1.5k.
    EXPECT_EQ(all.rows[2].value, "Ship\n1.5k tokens");
    EXPECT_EQ(all.rows[2].lineLimit, 3);
    EXPECT_EQ(all.rows[5].value, "Unknown");
    EXPECT_EQ(all.rows[8].value, "0 changed in session");

    // A goal with an empty text gives no row; the id's last 10 characters count
    // characters, not code units.
    full.goal->text.clear();
    // There are 12 characters but 13 UTF-16 code units, since the emoji takes two. The last 10
    // characters start at "c"; the last 10 code units would start at the emoji and lose it.
    full.sessionID = QStringLiteral("abc\U0001F600defghijk");
    const TranscriptSummaryModel blank = transcriptSummaryModel(full, QString(), QStringLiteral("codex"), Date(), english);
    // With the goal's row gone, the prompt moves up from index 3 to 2.
    EXPECT_EQ(blank.rows[2].title, "Prompt");
    EXPECT_EQ(blank.subtitle, QStringLiteral("c\U0001F600defghijk"));
}

TEST(AgentSkillsModel, ShowsTheFirst120)
{
    QList<AgentSkillEntry> skills;
    // 150 entries go past the limit of 120, and the numbered names reveal which end is cut: the
    // last one shown is 119, so the first 120 stay in order.
    for (int i = 0; i < 150; ++i)
        skills.append({QStringLiteral("claude"), QStringLiteral("skill %1").arg(i), QStringLiteral("/s/%1").arg(i), true});
    const QList<AgentSkillEntry> shown = shownAgentSkills(skills);
    EXPECT_EQ(shown.size(), 120);
    EXPECT_EQ(shown.last().name, "skill 119");
    // The subtitle counts what it is given, here the 120 shown and not the 150 that exist.
    EXPECT_EQ(agentSkillsSubtitle(shown.size()), "120 loaded");
    EXPECT_EQ(agentSkillFilePath(skills.first()), "/s/0/SKILL.md");
}

// The source decides whether an entry counts as a plugin. The optional paths stay unset, so a test
// that needs a README adds it itself.
AgentMCPServerEntry server(const char *name, const char *source)
{
    return {QString::fromUtf8(name), QString(), QString::fromUtf8(source), {}, {}, {}};
}

TEST(AgentConfigModel, SubtitleCountsPluginsAndServers)
{
    AgentCLIConfig codex;
    codex.source = AgentSessionSource::codex;
    // With no servers or plugins the subtitle is the agent's name alone, without zero counts.
    EXPECT_EQ(agentConfigSubtitle(codex), "Codex");
    EXPECT_EQ(defaultModeLabel(AgentSessionSource::codex), "Default Approvals");
    EXPECT_EQ(defaultModeLabel(AgentSessionSource::claudeCode), "Default");
    EXPECT_EQ(defaultModeLabel(AgentSessionSource::openCode), "Default");

    AgentCLIConfig claude;
    // The capitalised "Plugin" lands among the MCP servers together with "global", which gives 1
    // plugin and 2 MCP. The source field is left at its default, which the subtitle shows as
    // Claude Code.
    claude.mcpServers = {server("a", "plugin"), server("b", "global"), server("c", "Plugin")};
    EXPECT_EQ(agentConfigSubtitle(claude), "Claude Code \u00B7 1 plugins \u00B7 2 MCP");
    EXPECT_EQ(pluginEntries(claude).size(), 1);
    EXPECT_EQ(mcpEntries(claude).size(), 2) << "only \"plugin\" exactly is a plugin";
}

TEST(AgentConfigModel, HookCommandsResolveWhereTheAgentRunsThem)
{
    // Taken from the same Qt call on whatever machine runs the test, so the expected "~" path
    // holds for any user.
    const QString home = QDir::homePath();
    struct Case {
        QString command;
        std::optional<QString> project;
        std::optional<QString> expected;
    };
    // Absolute paths ignore the project, relative ones are joined to it and cleaned of "." and
    // "..", and "~" becomes the home folder. No path comes back for a relative command without a
    // project or for an empty command.
    const Case cases[] = {
        {"/usr/local/bin/hook.sh", "/work/app", "/usr/local/bin/hook.sh"},
        {"scripts/hook.sh", "/work/app", "/work/app/scripts/hook.sh"},
        {"./scripts/../hook.sh", "/work/app", "/work/app/hook.sh"},
        {"~/bin/hook.sh", "/work/app", home + "/bin/hook.sh"},
        {"scripts/hook.sh", std::nullopt, std::nullopt},
        {"", "/work/app", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hookCommandPath(c.command, c.project), c.expected) << c.command.toStdString();

    // Only the folder in front of the program's name is dropped; arguments stay, and a command
    // without a folder is unchanged.
    EXPECT_EQ(hookCommandDisplayText("/opt/hooks/check.sh --fast"), "check.sh --fast");
    EXPECT_EQ(hookCommandDisplayText("npm test"), "npm test");
}

TEST(AgentConfigRows, LinesCarryTheirTextsColoursAndCuts)
{
    // The third field marks the rule as a denial, which selects the red cross; the scope text
    // picks the trailing colour on its own, green for "project" and the dim text colour for
    // "global".
    const ConfigRowLine deny = permissionLine({QStringLiteral("Bash(rm:*)"), QStringLiteral("project"), true, {}});
    EXPECT_EQ(deny.leading.first().value, "xmark.circle.fill");
    EXPECT_EQ(deny.leading.first().color, ThemeColor{ThemeColorRole::red});
    EXPECT_EQ(deny.trailing.first().color, (ThemeColor{ThemeColorRole::green, 0.7}));
    const ConfigRowLine allow = permissionLine({QStringLiteral("Read"), QStringLiteral("global"), false, {}});
    EXPECT_EQ(allow.leading.first().value, "checkmark.circle.fill");
    EXPECT_EQ(allow.trailing.first().color, ThemeColor{ThemeColorRole::text3});
    // The spoken text joins the texts with commas and leaves out the icon's name, which would mean
    // nothing when read aloud.
    EXPECT_EQ(allow.accessibleText(), "Read, global");

    const ConfigRowLine hook = hookLine({QStringLiteral("PreToolUse"), QStringLiteral("Bash"),
                                         QStringLiteral("/opt/hooks/check.sh --fast"), {}});
    // The command appears in its shortened form here too, without "/opt/hooks/".
    EXPECT_EQ(hook.accessibleText(), "PreToolUse, Bash, check.sh --fast");
    EXPECT_TRUE(hook.trailing.first().elides);

    AgentMCPServerEntry plugin = server("docs", "plugin");
    EXPECT_TRUE(pluginLine(plugin).trailing.isEmpty());
    EXPECT_EQ(pluginRowHelp(plugin), "Reveal plugin folder");
    // Setting the README path alone adds the trailing icon and switches the help from revealing
    // the folder to opening the README.
    plugin.readmePath = QStringLiteral("/p/README.md");
    EXPECT_EQ(pluginLine(plugin).trailing.first().value, "doc.richtext");
    EXPECT_EQ(pluginRowHelp(plugin), "Open plugin README");
    EXPECT_EQ(pluginReadmeTitle(plugin), "docs README");
}

GoalActivityInputs activityInputs(std::optional<Date> pollTime)
{
    GoalActivityInputs inputs;
    // The times run 1000, 900, 800 and 700, newest first, so "Tool 3" is the oldest.
    for (int i = 0; i < 4; ++i)
        inputs.toolCalls.append(call(QStringLiteral("Tool %1").arg(i), 1000 - i * 100));
    inputs.todoItems = {todo("done", AgentTodoStatus::completed), todo("zeta", AgentTodoStatus::pending),
                        todo("alpha", AgentTodoStatus::inProgress), todo("third", AgentTodoStatus::pending)};
    inputs.gitStatusEntries = {{QStringLiteral("b.txt"), GitFileStatus::modified, {}},
                               {QStringLiteral("a.txt"), GitFileStatus::untracked, {}},
                               {QStringLiteral("c.txt"), GitFileStatus::added, {}}};
    inputs.tmuxLastUpdatedAt = pollTime;
    return inputs;
}

QStringList titles(const QList<GoalActivityRow> &rows)
{
    QStringList result;
    for (const GoalActivityRow &row : rows)
        result.append(row.title);
    return result;
}

TEST(GoalModuleModel, ActivityKeepsTheNewestDatedRows)
{
    // 3 tools, 2 open todos, 2 files: the dated tool and file rows take all 5 places,
    // newest first, the files in their order.
    const QList<GoalActivityRow> rows = goalActivityRows(activityInputs(Date::fromReferenceSeconds(950)), 5, english);
    EXPECT_EQ(titles(rows), QStringList({"Tool 0", "b.txt", "a.txt", "Tool 1", "Tool 2"}));
    // The expected id is derived from an equal call built anew, so this test does not fix the
    // format of the entry's own id.
    EXPECT_EQ(rows[0].id, "tool-" + call(QStringLiteral("Tool 0"), 1000).id());
    EXPECT_EQ(rows[0].iconName, "hammer");
    EXPECT_EQ(rows[0].tint, ThemeColor{ThemeColorRole::orange});
    EXPECT_EQ(rows[1].detail, "Modified");
    EXPECT_EQ(rows[1].id, "file-M|b.txt");

    // Before the first poll the files are undated and sort with the todos by title.
    const QList<GoalActivityRow> undated = goalActivityRows(activityInputs(std::nullopt), 10, english);
    EXPECT_EQ(titles(undated), QStringList({"Tool 0", "Tool 1", "Tool 2", "a.txt", "alpha", "b.txt", "zeta"}));
    const GoalActivityRow &alpha = undated[4];
    EXPECT_EQ(alpha.id, "todo-codex|alpha");
    EXPECT_EQ(alpha.detail, "Codex");
    EXPECT_EQ(alpha.detailAgent, AgentSessionSource::codex);
    EXPECT_FALSE(titles(undated).contains("done")) << "completed todos never show";
}

// Leaves dates and usage unset, which is why the history row's id further down ends in "undated".
AgentGoalContext goal(const char *text, AgentGoalStatus status)
{
    AgentGoalContext g;
    g.text = QString::fromUtf8(text);
    g.status = status;
    return g;
}

TEST(GoalModuleModel, TheCardWithAndWithoutACurrentGoal)
{
    // A fixed present time, from which the goal's dates are counted back.
    const Date now = Date::fromReferenceSeconds(10000);
    GoalResolution none;
    for (const char *text : {"one", "two", "three", "four", "five", "six"})
        none.history.append(goal(text, AgentGoalStatus::complete));
    const GoalCardModel empty = goalCardModel(none, {}, {}, now, english);
    EXPECT_EQ(empty.subtitle, "No active goal");
    EXPECT_EQ(empty.helpText, noActiveGoalHelp);
    EXPECT_FALSE(empty.current);
    // Of six past goals the first four are kept in the order given; the size must hold before
    // index 3 is read.
    ASSERT_EQ(empty.history.size(), 4);
    EXPECT_EQ(empty.history[3].text, "four");
    EXPECT_EQ(goalCardModel({}, {}, {}, now, english).history.size(), 0);

    AgentGoalContext done = goal("Cards", AgentGoalStatus::complete);
    done.tokensUsed = 12345;
    // Created 500 seconds ago but completed after 90, so the usage says "1m", the time the goal
    // took, rounded down. Counting up to now would give 8 minutes.
    done.createdAt = now.addingSeconds(-500);
    done.completedAt = done.createdAt->addingSeconds(90);
    // The history holds a goal with the same text and status as the current one, to prove below
    // that the two rows do not share an expansion state.
    GoalResolution resolution{done, {}, {goal("Cards", AgentGoalStatus::complete)}};
    const GoalCardModel folded = goalCardModel(resolution, activityInputs(now), {}, now, english);
    EXPECT_EQ(folded.subtitle, "Goal complete");
    ASSERT_TRUE(folded.current);
    EXPECT_EQ(folded.current->badge, "Done");
    EXPECT_EQ(folded.current->usage, "12.3k \u00B7 1m");
    EXPECT_TRUE(folded.current->time);
    EXPECT_TRUE(folded.activity.isEmpty()) << "no activity while folded";
    EXPECT_TRUE(folded.current->metadata.isEmpty());

    // The same text and status in the history expands on its own.
    const QSet<QString> expanded{folded.current->expansionID};
    // Passing the current row's id as expanded is what brings in its metadata and the activity,
    // where the 7 candidate rows are cut to 5.
    const GoalCardModel open = goalCardModel(resolution, activityInputs(now), expanded, now, english);
    EXPECT_TRUE(open.current->isExpanded);
    EXPECT_EQ(open.activity.size(), 5);
    EXPECT_EQ(open.current->metadata.size(), 3);
    EXPECT_FALSE(open.history.first().isExpanded);
    // The prefix keeps this id apart from the current goal's, even though text and status agree.
    EXPECT_EQ(open.history.first().expansionID, "history|Cards|complete|undated");

    // The other way round: expanding just the history row leaves the current goal folded, and
    // activity belongs to the current goal alone.
    const GoalCardModel history = goalCardModel(resolution, activityInputs(now), {open.history.first().expansionID},
                                                now, english);
    EXPECT_FALSE(history.current->isExpanded);
    EXPECT_TRUE(history.history.first().isExpanded);
    EXPECT_TRUE(history.activity.isEmpty());

    EXPECT_EQ(goalStatusTint(AgentGoalStatus::paused), ThemeColor{ThemeColorRole::yellow});
    EXPECT_EQ(goalStatusTint(AgentGoalStatus::cancelled), ThemeColor{ThemeColorRole::orange});
    EXPECT_EQ(goalStatusTint(AgentGoalStatus::unknown), ThemeColor{ThemeColorRole::text3});
    EXPECT_EQ(goalStatusTint(AgentGoalStatus::complete), ThemeColor{ThemeColorRole::green});
}

} // namespace
} // namespace qm
