/*
 * Checks how one current goal and a short list of past goals are chosen from the summaries of
 * three agents. Small builders create goals and summaries with dates given as plain seconds, and a
 * holder turns them into resolver inputs together with the focus state. The tests go from the
 * choice by focus, through the fallback to the newest goal, to the merging, deduplication and
 * trimming of history. Several of them call both the single-purpose function and the combined
 * resolver, since the two must agree.
 */
#include "agents/goal_resolution.h"

#include "agent_record_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using S = AgentGoalStatus;

// The dates come in the order updated, completed, created, so a goal made with 0, 100 was updated
// at 0 and completed at 100. A date left out stays unset, which differs from a date of 0.
AgentGoalContext goal(const char *text, S status, std::optional<double> updated = std::nullopt,
                      std::optional<double> completed = std::nullopt, std::optional<double> created = std::nullopt)
{
    AgentGoalContext g;
    g.text = QString::fromUtf8(text);
    g.status = status;
    const auto date = [](std::optional<double> s) {
        return s ? std::optional(Date::fromReferenceSeconds(*s)) : std::nullopt;
    };
    g.updatedAt = date(updated);
    g.completedAt = date(completed);
    g.createdAt = date(created);
    return g;
}

// The optional date belongs to the summary, not to its goal. It matters when the current goal has
// no date of its own.
AgentTranscriptSummary summary(AgentSessionSource source, std::optional<AgentGoalContext> current,
                               QList<AgentGoalContext> history = {}, std::optional<double> updated = std::nullopt)
{
    AgentTranscriptSummary s;
    s.source = source;
    s.goal = std::move(current);
    s.goalHistory = std::move(history);
    if (updated)
        s.updatedAt = Date::fromReferenceSeconds(*updated);
    return s;
}

QStringList texts(const QList<AgentGoalContext> &goals)
{
    QStringList result;
    for (const AgentGoalContext &g : goals)
        result.append(g.text);
    return result;
}

QString text(const std::optional<AgentGoalContext> &g)
{
    return g ? g->text : QStringLiteral("<none>");
}

// Owns the three summaries in the fixed order Claude, Codex, OpenCode, which the brace
// initialisers in the tests rely on.
struct Summaries {
    std::optional<AgentTranscriptSummary> claude, codex, openCode;

    // The result points into this object, so the object must outlive every use of the inputs. An
    // absent summary becomes a null pointer.
    GoalResolutionInputs inputs(std::optional<DetectedBinary> pane = std::nullopt, bool claudeDesktop = false,
                                bool codexDesktop = false) const
    {
        GoalResolutionInputs in;
        in.isClaudeDesktopFrontmost = claudeDesktop;
        in.isCodexFrontmost = codexDesktop;
        in.focusedPaneBinary = pane;
        in.claude = claude ? &*claude : nullptr;
        in.codex = codex ? &*codex : nullptr;
        in.openCode = openCode ? &*openCode : nullptr;
        return in;
    }
};

TEST(GoalResolution, TheFocusPicksTheSourceAndFallsBackToTheNewestGoal)
{
    using B = DetectedBinary;
    const Summaries s{summary(AgentSessionSource::claudeCode, goal("claude paused", S::paused, 100)),
                      summary(AgentSessionSource::codex, goal("codex active", S::active, 500)),
                      summary(AgentSessionSource::openCode, goal("opencode", S::active, 300))};
    // The Claude summary exists but has no goal, which is a different case from a missing summary
    // or a blank goal.
    const Summaries noClaudeGoal{summary(AgentSessionSource::claudeCode, std::nullopt), s.codex, s.openCode};
    struct Case {
        const char *name;
        GoalResolutionInputs inputs;
        const char *expected;
    };
    // The first two rows set competing signals on purpose: Claude Desktop beats Codex Desktop, and
    // either beats the focused pane. A preferred source wins even with an older goal, as with the
    // paused one at 100 against 500. Where the focus names no usable source, the highest date,
    // 500, decides.
    const Case cases[] = {
        {"Claude Desktop wins even with a paused goal", s.inputs(B::codex, true, true), "claude paused"},
        {"Codex Desktop", s.inputs(B::claudeCode, false, true), "codex active"},
        {"pane with Claude Code", s.inputs(B::claudeCode), "claude paused"},
        {"pane with OpenCode", s.inputs(B::openCode), "opencode"},
        {"Claude Desktop without a Claude goal: the newest", noClaudeGoal.inputs(std::nullopt, true), "codex active"},
        {"Gemini CLI: the newest", s.inputs(B::geminiCLI), "codex active"},
        {"T3 Code: the newest", s.inputs(B::t3Code), "codex active"},
        {"unknown agent: the newest", s.inputs(B::unknown), "codex active"},
        {"no pane: the newest", s.inputs(), "codex active"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text(activeGoalContext(c.inputs)), QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(text(resolveGoals(c.inputs).current), QString::fromUtf8(c.expected)) << c.name;
    }
}

// A blank goal in the preferred source is treated unlike a missing one: it ends the search with no
// goal, even though Codex has a usable one. This holds for a focused pane as well as for the
// desktop app.
TEST(GoalResolution, ABlankPreferredGoalGivesNone)
{
    const Summaries s{summary(AgentSessionSource::claudeCode, goal(" \n\t", S::active, 900)),
                      summary(AgentSessionSource::codex, goal("codex", S::active, 100))};
    EXPECT_FALSE(activeGoalContext(s.inputs(DetectedBinary::claudeCode)));
    EXPECT_FALSE(resolveGoals(s.inputs(std::nullopt, true)).current);
    // Without a preference the blank goal is no candidate at all.
    EXPECT_EQ(text(activeGoalContext(s.inputs())), "codex");
}

TEST(GoalResolution, TheNewestCurrentGoalWinsCodexOnTiesElseTheNewestHistoryGoal)
{
    // Equal dates: Codex before Claude Code before OpenCode.
    const Summaries tie{summary(AgentSessionSource::claudeCode, goal("claude", S::active, 200)),
                        summary(AgentSessionSource::codex, goal("codex", S::active, 200)),
                        summary(AgentSessionSource::openCode, goal("opencode", S::active, 200))};
    EXPECT_EQ(text(latestProjectTranscriptGoal(tie.inputs())), "codex");

    // A goal without its own date takes the summary's.
    const Summaries summaryDate{summary(AgentSessionSource::claudeCode, goal("claude", S::active), {}, 900),
                                summary(AgentSessionSource::codex, goal("codex", S::active, 800))};
    // The Claude goal borrows 900 from its summary and so beats the Codex goal dated 800.
    EXPECT_EQ(text(latestProjectTranscriptGoal(summaryDate.inputs())), "claude");

    // No current goal anywhere: the newest history goal, whatever its status; it is also
    // listed again as the first past goal when it is not active.
    const Summaries history{summary(AgentSessionSource::claudeCode, std::nullopt,
                                    {goal("older", S::complete, 0, 100), goal("newest done", S::complete, 0, 300)}),
                            summary(AgentSessionSource::codex, std::nullopt, {goal("middle", S::cancelled, 200)})};
    // Completion time counts before update time: the two Claude goals are both updated at 0 yet
    // rank by 300 and 100, with the cancelled Codex goal at 200 between them.
    const GoalResolution resolution = resolveGoals(history.inputs());
    EXPECT_EQ(text(resolution.current), "newest done");
    EXPECT_EQ(texts(resolution.recentPast), QStringList({"newest done", "middle", "older"}));
    // With no summaries at all the resolver must cope with three null pointers and return no goal.
    EXPECT_FALSE(resolveGoals(Summaries{}.inputs()).current);
}

// The inputs mix shared, undated and partly dated goals so that sorting and deduplication can be
// seen in one list. Sources are given out of date order, so the result cannot come from simple
// joining.
TEST(GoalResolution, HistoryIsMergedNewestFirstAndDeduplicated)
{
    const Summaries s{
        summary(AgentSessionSource::claudeCode, std::nullopt,
                {goal("shared", S::complete, std::nullopt, 500), goal("undated claude", S::active),
                 goal("same text, other completion", S::complete, std::nullopt, 10),
                 goal("no completion", S::paused, 50)}),
        summary(AgentSessionSource::codex, std::nullopt,
                {goal("undated codex", S::active), goal("shared", S::complete, 999, 500),
                 goal("same text, other completion", S::complete, std::nullopt, 20),
                 goal("no completion", S::paused, 70)}),
        summary(AgentSessionSource::openCode, std::nullopt,
                {goal("undated opencode", S::active), goal("created only", S::active, std::nullopt, std::nullopt, 40)}),
    };
    const QList<AgentGoalContext> history = projectGoalHistory(s.inputs());
    // The sort date is the completion, else the update, else the creation, giving 500, 70, 40, 20
    // and 10. Undated goals come last, in the order Codex, Claude, OpenCode. The two entries with
    // the same text both stay because their completion times, 20 and 10, differ.
    EXPECT_EQ(texts(history),
              QStringList({"shared", "no completion", "created only", "same text, other completion",
                           "same text, other completion", "undated codex", "undated claude", "undated opencode"}));
    // The copy that sorts first stays: for equal keys the Codex one.
    EXPECT_EQ(history.first().updatedAt, Date::fromReferenceSeconds(999));
    // Same text and status without a completion time count as one whatever the other
    // dates: the later update (Codex's) sorts first.
    EXPECT_EQ(history[1].updatedAt, Date::fromReferenceSeconds(70));

    // Canonically equivalent texts are the same goal.
    const Summaries composed{summary(AgentSessionSource::claudeCode, std::nullopt,
                                     {goal("caf\u00e9", S::complete, std::nullopt, 5),
                                      goal("cafe\u0301", S::complete, std::nullopt, 5)})};
    // The first text uses one code point for the accented letter, the second a plain letter and a
    // combining accent. A direct comparison of code units would keep both, so the texts must be
    // compared in a normalised form.
    EXPECT_EQ(projectGoalHistory(composed.inputs()).size(), 1);
}

TEST(GoalResolution, PastGoalsDropOnlyTheActiveRepeatOfTheCurrentGoalAndKeepFour)
{
    const AgentGoalContext current = goal("ship it", S::active, 1000);
    // The history is already newest first, from 900 down to 400, and has one entry more than can
    // remain after the repeat is dropped.
    const QList<AgentGoalContext> history{goal("ship it", S::active, 900),  goal("ship it", S::complete, 0, 800),
                                          goal("a", S::complete, 0, 700),    goal("b", S::paused, 600),
                                          goal("c", S::cancelled, 500),      goal("d", S::complete, 0, 400)};
    // The active "ship it" at 900 repeats the current goal and is dropped, while the completed one
    // at 800 stays as a real past goal. The limit of four then cuts off "d".
    EXPECT_EQ(texts(recentPastGoals(current, history)), QStringList({"ship it", "a", "b", "c"}));
    EXPECT_EQ(recentPastGoals(current, history).first().status, S::complete);
    // Without a current goal nothing counts as a repeat, so both "ship it" entries stay and take
    // two of the four places.
    EXPECT_EQ(texts(recentPastGoals(std::nullopt, history)), QStringList({"ship it", "ship it", "a", "b"}));

    const Summaries s{std::nullopt, summary(AgentSessionSource::codex, current, history)};
    const GoalResolution resolution = resolveGoals(s.inputs(DetectedBinary::codex));
    // The overload that takes inputs must find the same current goal and history as the resolver
    // does, or the two lists would differ.
    EXPECT_EQ(resolution.recentPast, recentPastGoals(s.inputs(DetectedBinary::codex)));
    EXPECT_EQ(texts(resolution.recentPast), QStringList({"ship it", "a", "b", "c"}));
}

} // namespace
} // namespace qm
