/*
 * Feeds hand-built panes, focus summaries and session IDs to sessionsModel and compares the
 * labels, times and row order it returns. Nothing here touches tmux, a store or a widget: the
 * inputs are plain values and the model is read back as plain text. Cases that build a model hand
 * it one constant time and a US English locale, so that wordings such as "1 hr. ago" come out the
 * same on any day and machine. Panes and summaries are separate lists joined by pane ID, which the
 * cases use to leave a summary out or give it twice.
 */
#include "ui/modules/sessions/sessions_model.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Ages in summary() are subtracted from this same instant that the model receives, so an age of 5
// reads "5 sec. ago" however slowly the test runs.
const Date now = Date::fromSecondsSince1970(1'750'000'000);
const QLocale english(QLocale::English, QLocale::UnitedStates);

SessionPaneEntry pane(const QString &id, const QString &session, const QString &window, const QString &index,
                      DetectedBinary binary = DetectedBinary::claudeCode)
{
    SessionPaneEntry entry;
    entry.sessionName = session;
    entry.windowIndex = window;
    entry.paneIndex = index;
    entry.paneID = id;
    // The trailing slash is deliberate: the folder name has to come out as "main" from
    // "/work/main/", not as an empty last part.
    entry.currentPath = QStringLiteral("/work/") + session + QStringLiteral("/");
    entry.currentCommand = QStringLiteral("zsh");
    entry.detectedBinary = binary;
    return entry;
}

// Both ages are seconds before now. Leaving one out keeps that date unset, which is a different
// case from an age of zero.
SessionFocusSummary summary(const QString &paneID, std::optional<double> focusedAgo,
                            std::optional<double> unfocusedAgo = std::nullopt)
{
    SessionFocusSummary s;
    s.paneID = paneID;
    if (focusedAgo)
        s.lastFocusedAt = now.addingSeconds(-*focusedAgo);
    if (unfocusedAgo)
        s.lastUnfocusedAt = now.addingSeconds(-*unfocusedAgo);
    return s;
}

// Window 2, pane 1 and Codex differ from what the cases give pane(), so a text taken from the
// focused context can be told from one taken from the row with the same ID.
TmuxPaneContext focused(const QString &id, const QString &session = QStringLiteral("work"))
{
    TmuxPaneContext context;
    context.sessionName = session;
    context.windowIndex = QStringLiteral("2");
    context.paneIndex = QStringLiteral("1");
    context.paneID = id;
    context.currentPath = QStringLiteral("/work/deep/project");
    context.detectedBinary = DetectedBinary::codex;
    return context;
}

QStringList labels(const SessionsModel &model)
{
    QStringList result;
    for (const SessionPaneRowModel &row : model.rows)
        result.append(row.label);
    return result;
}

TEST(SessionsModel, TheSubtitleCountsLivePanesElseNamesTheFocusedPane)
{
    // Any live pane makes the count win, even with a focused pane at hand. Only at zero does the
    // text fall back to session:window.pane, here "work:2.1".
    EXPECT_EQ(sessionsSubtitle(1, std::nullopt), "1 live pane");
    EXPECT_EQ(sessionsSubtitle(2, focused("%1")), "2 live panes");
    EXPECT_EQ(sessionsSubtitle(0, focused("%1")), "work:2.1");
    EXPECT_EQ(sessionsSubtitle(0, std::nullopt), std::nullopt);
}

TEST(SessionsModel, SessionIDsShowTheirLastTenCharacters)
{
    // Ten characters are still shown whole; the eleventh is dropped from the front.
    EXPECT_EQ(sessionIDTail(QStringLiteral("0123456789")), "0123456789");
    EXPECT_EQ(sessionIDTail(QStringLiteral("x0123456789")), "0123456789");
    EXPECT_EQ(sessionIDTail(std::nullopt), "none");

    SessionsInputs inputs;
    inputs.codexSessionID = QStringLiteral("abcdefghijkl");
    const SessionsModel model = sessionsModel(inputs, now, english);
    EXPECT_FALSE(model.focused) << "No active tmux pane.";
    // The three agents are listed even when they have no session ID, with "none" as the value.
    // Twelve characters for Codex leave the last ten, "cdefghijkl".
    ASSERT_EQ(model.agents.size(), 3);
    EXPECT_EQ(model.agents[0].label, "Claude");
    EXPECT_EQ(model.agents[0].value, "none");
    EXPECT_EQ(model.agents[1].value, "cdefghijkl");
    EXPECT_EQ(model.agents[2].label, "OpenCode");
    EXPECT_TRUE(model.rows.isEmpty());
}

TEST(SessionsModel, PanesGoFocusedFirstThenByLatestActivityThenByLabel)
{
    SessionsInputs inputs;
    // The api windows come in as 10, 2, 1 to show that labels are ordered by number: compared as
    // plain text, "api:10.0" would stand before "api:2.0".
    inputs.panes = {pane("%1", "api", "10", "0"), pane("%2", "api", "2", "0"), pane("%3", "api", "1", "0"),
                    pane("%4", "web", "1", "0"), pane("%5", "web", "2", "0"), pane("%6", "zed", "1", "0"),
                    pane("%7", "db", "1", "0")};
    inputs.focusedPane = focused("%6", "zed");
    // web:1.0 was left a minute ago, web:2.0 focused half an hour ago; db:1.0 has a
    // summary without dates, the api panes none at all.
    inputs.summaries = {summary("%4", 3600, 60), summary("%5", 1800), summary("%7", std::nullopt)};
    const SessionsModel model = sessionsModel(inputs, now, english);
    EXPECT_EQ(labels(model), (QStringList{"zed:1.0", "web:1.0", "web:2.0", "api:1.0", "api:2.0", "api:10.0", "db:1.0"}));
    EXPECT_TRUE(model.rows[0].focused);
    // The order and the text use different dates. Pane %4 was left 60 seconds ago, which puts it
    // ahead of %5 at 1800, yet its line still tells of the focus 3600 seconds ago.
    EXPECT_EQ(model.rows[1].focusLine, "focused 1 hr. ago");
    EXPECT_EQ(model.rows[2].focusLine, "focused 30 min. ago");
    // A missing summary and one without dates count alike: both read as pending and sort behind
    // the dated panes, by label alone.
    EXPECT_EQ(model.rows[3].focusLine, "focus history pending");
    EXPECT_EQ(model.rows[6].focusLine, "focus history pending");
    EXPECT_EQ(model.subtitle, "7 live panes");
    ASSERT_TRUE(model.focused);
    EXPECT_EQ(model.focused->label, "Codex CLI");
    // The focused block reads the context, window 2 and pane 1, while the row matched by the same
    // ID keeps its own label "zed:1.0".
    EXPECT_EQ(model.focused->paneLabel, "zed:2.1");
    EXPECT_EQ(model.focused->path, "/work/deep/project");
}

TEST(SessionsModel, RowsNameTheirAgentFolderAndChangesAndMarkThePin)
{
    SessionsInputs inputs;
    inputs.panes = {pane("%1", "main", "1", "0", DetectedBinary::unknown), pane("%2", "main", "1", "1")};
    inputs.panes[0].currentCommand = QStringLiteral("/usr/bin/python3.12");
    inputs.pinnedPaneID = QStringLiteral("%2");
    SessionFocusSummary changed = summary("%2", 5);
    changed.gitStatusDelta = 3;
    changed.toolHighlights = {QStringLiteral("Edit")};
    SessionFocusSummary idle = summary("%1", std::nullopt);
    // A negative count must not count as a change, so this pane ends up without a summary line.
    idle.toolCallDelta = -1;
    inputs.summaries = {changed, idle};
    const SessionsModel model = sessionsModel(inputs, now, english);
    EXPECT_EQ(model.pinnedText, "Pinned to %2");
    ASSERT_EQ(model.rows.size(), 2);
    // No pane is focused, so the one with a date leads, although "main:1.0" would come before
    // "main:1.1" by label.
    const SessionPaneRowModel &pinned = model.rows[0];
    EXPECT_TRUE(pinned.pinned);
    EXPECT_FALSE(pinned.focused);
    EXPECT_EQ(pinned.agentLabel, "Claude Code");
    EXPECT_EQ(pinned.folder, "main");
    EXPECT_EQ(pinned.focusLine, "focused 5 sec. ago");
    EXPECT_EQ(pinned.summaryLine, "3 files · tool Edit");
    const SessionPaneRowModel &other = model.rows[1];
    EXPECT_EQ(other.symbol, "questionmark.circle");
    // The expected label comes from the same helper, so this checks that the row passes its
    // command on and leaves the wording to that helper.
    EXPECT_EQ(other.agentLabel, sessionAgentPresentation(DetectedBinary::unknown, "/usr/bin/python3.12").rowLabel);
    EXPECT_EQ(other.summaryLine, std::nullopt) << "no changes give no third line";
}

TEST(SessionsModel, PanesSharingAnIdKeepTheFirstSummaryAndBothRows)
{
    SessionsInputs inputs;
    // tmux can link one window into two sessions, and its panes then appear twice under one ID.
    // Neither row may be lost.
    inputs.panes = {pane("%1", "main", "1", "0"), pane("%1", "linked", "1", "0")};
    SessionFocusSummary first = summary("%1", 120);
    first.gitStatusDelta = 1;
    // If the later summary won, the rows would read "10 sec. ago" and have no summary line.
    inputs.summaries = {first, summary("%1", 10)};
    const SessionsModel model = sessionsModel(inputs, now, english);
    ASSERT_EQ(model.rows.size(), 2);
    for (const SessionPaneRowModel &row : model.rows) {
        EXPECT_EQ(row.focusLine, "focused 2 min. ago");
        EXPECT_EQ(row.summaryLine, "1 files");
    }
    // Both rows share one summary and so the same activity time; the label decides, against the
    // order of the input.
    EXPECT_EQ(labels(model), (QStringList{"linked:1.0", "main:1.0"}));
}

} // namespace
} // namespace qm
