/*
 * Checks the functions that decide what the since-last-focus card shows: heights, subtitle,
 * baseline menu, popover lists, entry details and where a file's diff is found. They take plain
 * values and return plain values, so no widget, store or clock is needed, and the time format is
 * passed in where a text contains a time. Many expectations are worked numbers at a limit or just
 * past it, so a changed limit shows up here first.
 */
#include "ui/modules/since_last_focus/since_last_focus_model.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace SinceLastFocus;
using Kind = SinceLastFocusPopoverKind;

// Line counts left out stay unset, which is not the same as zero: the list of line changes skips
// such a file. The ID joins status and name, as in "M|a.txt", so one file under two statuses gets
// two IDs.
FocusGitActivity file(const char *name, std::optional<qint64> additions = std::nullopt,
                      std::optional<qint64> deletions = std::nullopt, const char *status = "M")
{
    FocusGitActivity activity;
    activity.fileName = QString::fromUtf8(name);
    activity.id = QString::fromUtf8(status) + u'|' + activity.fileName;
    activity.status = QString::fromUtf8(status);
    activity.additions = additions;
    activity.deletions = deletions;
    return activity;
}

// The number runs through all three texts, so process(3) is "3", "proc3" and "run 3" and can be
// recognised in a list.
FocusProcessActivity process(int n)
{
    return {QString::number(n), QStringLiteral("proc%1").arg(n), QStringLiteral("run %1").arg(n)};
}

// Counts and activities keep their defaults, since the menu and the choice of a span depend only
// on ID, time and title.
SinceLastFocusHistoryEntry entry(const char *id, Date focusedAt, const char *title)
{
    SinceLastFocusHistoryEntry e;
    e.id = QString::fromUtf8(id);
    e.focusedAt = focusedAt;
    e.currentFocusTitle = QString::fromUtf8(title);
    return e;
}

TEST(SinceLastFocusModel, HeightsFollowTheHistoryTheIdleTestAndTheScreen)
{
    const double usable = 900;
    // The results fit six tenths of the usable height, held between 300 and 640. 900 gives 540;
    // 400 would give 240 and is raised; 1200 would give 720 and is cut. The lower bound holds even
    // on a screen shorter than itself, as 259 shows.
    EXPECT_EQ(maxHeight(900), 540);
    EXPECT_EQ(maxHeight(400), 300);
    EXPECT_EQ(maxHeight(1200), 640);
    EXPECT_EQ(maxHeight(259), 300);
    // Without history the idle card needs 60 less than the one with counts, 106 against 166.
    // History entries then add to that height.
    EXPECT_EQ(bodyHeights(false, 0, false, false, usable).defaultHeight, 166);
    EXPECT_EQ(bodyHeights(true, 0, false, false, usable).defaultHeight, 106);
    EXPECT_EQ(bodyHeights(false, 3, false, false, usable).defaultHeight, 382);
    EXPECT_EQ(bodyHeights(false, 8, false, false, usable).defaultHeight, 486);
    // Eight entries ask for 486, which fits under the 540 allowed at 900 but not under the 300
    // allowed at 400.
    EXPECT_EQ(bodyHeights(false, 8, false, false, 400).defaultHeight, 300);

    // Collapsed, the default height is also the cap, so the card cannot be dragged taller than its
    // content and has no need to scroll. Expanded, it scrolls and has no cap.
    const BodyHeights collapsed = bodyHeights(false, 3, true, false, usable);
    EXPECT_EQ(collapsed.defaultHeight, 226);
    EXPECT_EQ(collapsed.cap, 226);
    EXPECT_FALSE(collapsed.scrolls);
    EXPECT_TRUE(bodyHeights(false, 3, false, false, usable).scrolls);
    EXPECT_EQ(bodyHeights(false, 3, false, false, usable).cap, std::nullopt);

    const BodyHeights editing = bodyHeights(true, 3, true, true, usable);
    // The fourth argument adds 56 to the default, the cap and the minimum alike and reports it as
    // contentBuffer. The other parts, 36 + 122 + 8, make the same 166 as in the cap, so both come
    // to 222.
    EXPECT_EQ(editing.defaultHeight, 56 + 36 + 122 + 8);
    EXPECT_EQ(editing.cap, 56 + 166);
    EXPECT_EQ(editing.minHeight, 56 + 84);
    EXPECT_EQ(editing.contentBuffer, 56);
    EXPECT_EQ(bodyHeights(false, 0, false, false, usable).minHeight, 132);
}

TEST(SinceLastFocusModel, SubtitleBaselineAndMenu)
{
    // Without a current time there is nothing to put on a second line, so asking for a line break
    // has no effect.
    EXPECT_EQ(subtitle(QStringLiteral("9:05 AM"), std::nullopt, true), QStringLiteral("Last 9:05 AM"));
    EXPECT_EQ(subtitle(QStringLiteral("9:05 AM"), QStringLiteral("10:30 AM"), false),
              QStringLiteral("Last 9:05 AM \u00B7 Current 10:30 AM"));
    EXPECT_EQ(subtitle(QStringLiteral("9:05 AM"), QStringLiteral("10:30 AM"), true),
              QStringLiteral("Last 9:05 AM\nCurrent 10:30 AM"));
    // A column at the side breaks the subtitle at 340 and no longer at 360. The bottom edge keeps
    // one line even at 200, so the width alone does not decide.
    EXPECT_TRUE(subtitleBreaksLine(SidebarEdge::left, 340));
    EXPECT_FALSE(subtitleBreaksLine(SidebarEdge::right, 360));
    EXPECT_FALSE(subtitleBreaksLine(SidebarEdge::bottom, 200));

    // The two summaries differ in one count each, which is enough for the comparison to tell which
    // of them was returned.
    SinceLastFocusSummary automatic;
    automatic.toolCallDelta = 1;
    SinceLastFocusSummary chosen;
    chosen.commitDelta = 2;
    const QString id = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000003");
    EXPECT_EQ(displayedSummary(id, chosen, automatic), (DisplayedSummary{chosen, id}));
    // A choice the history cannot compare: the automatic summary, and no claim of a choice.
    EXPECT_EQ(displayedSummary(id, std::nullopt, automatic), (DisplayedSummary{automatic, std::nullopt}));
    EXPECT_EQ(displayedSummary(std::nullopt, std::nullopt, std::nullopt), DisplayedSummary{});
    EXPECT_EQ(baselineLabelPrefix(false), QStringLiteral("Since last focus at"));
    EXPECT_EQ(baselineLabelPrefix(true), QStringLiteral("Since focus at"));

    QList<SinceLastFocusHistoryEntry> history;
    // The loop number becomes the last digit of the ID, so the third entry matches id above. It
    // has to stay a single digit, or the text would no longer have the length of a UUID.
    for (int i = 1; i <= 8; ++i)
        history.append(entry(QStringLiteral("AAAAAAAA-0000-0000-0000-00000000000%1").arg(i).toUtf8().constData(),
                             Date::fromReferenceSeconds(i * 60), "build"));
    // Formatting is handed in as a function. Printing plain seconds keeps the locale and time zone
    // out: the third entry, at 3 * 60, reads "180".
    const auto time = [](Date date) { return QString::number(date.referenceSeconds()); };
    QList<BaselineMenuItem> items = baselineMenuItems(history, std::nullopt, time);
    // Eight entries and the automatic choice make nine. No separator is counted here, so history
    // entry i is item i + 1.
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[0], (BaselineMenuItem{QStringLiteral("Since last focus (automatic)"), std::nullopt, true}));
    EXPECT_EQ(items[3].title, QStringLiteral("Since focus at 180 \u00B7 build"));
    EXPECT_FALSE(items[3].checked);
    // The chosen ID is given in lower case while the history has capitals; UUID text has to match
    // regardless of case or the tick would be lost.
    items = baselineMenuItems(history, id.toLower(), time);
    EXPECT_FALSE(items[0].checked);
    EXPECT_TRUE(items[3].checked);
    // One item is ticked at a time, so a choice also has to take the tick off the automatic item.
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto &item) { return item.checked; }), 1);

    // Having no choice is fine even with an empty history. Cutting the first four entries removes
    // the third, and a choice of it goes with them.
    EXPECT_TRUE(choiceSurvives(std::nullopt, {}));
    EXPECT_TRUE(choiceSurvives(id, history));
    EXPECT_FALSE(choiceSurvives(id, history.mid(4)));
}

TEST(SinceLastFocusModel, PopoversOpenSwitchCloseAndListWhatLiesBehindACount)
{
    // The first argument is the open kind, the second the clicked one: a different kind replaces
    // it, the same kind closes it.
    EXPECT_EQ(toggledPopover(std::nullopt, Kind::tools), Kind::tools);
    EXPECT_EQ(toggledPopover(Kind::tools, Kind::commits), Kind::commits);
    EXPECT_EQ(toggledPopover(Kind::commits, Kind::commits), std::nullopt);
    // A dismissal clears the state only if it still names the dismissed kind. Tools, chosen while
    // the commits popover was closing, stays.
    EXPECT_EQ(popoverAfterDismissal(Kind::commits, Kind::commits), std::nullopt);
    EXPECT_EQ(popoverAfterDismissal(Kind::tools, Kind::commits), Kind::tools);

    FocusActivityDeltas summary;
    // One file has only additions, one no counts at all, and one zero additions with two
    // deletions. The list of line changes keeps the first and the last; the list of files keeps
    // all three.
    summary.gitActivities = {file("a.txt", 3), file("b.txt"), file("c.txt", 0, 2)};
    summary.toolHighlights = {QStringLiteral("Read x"), QStringLiteral("Edit y")};
    const PopoverBody lines = popoverBody(summary, Kind::lines);
    ASSERT_EQ(lines.groups.size(), 1);
    EXPECT_EQ(lines.groups[0].title, QStringLiteral("Line Changes"));
    ASSERT_EQ(lines.groups[0].files.size(), 2);
    EXPECT_EQ(lines.groups[0].files[0].fileName, QStringLiteral("a.txt"));
    EXPECT_EQ(lines.groups[0].files[1].fileName, QStringLiteral("c.txt"));
    EXPECT_EQ(popoverBody(summary, Kind::git).groups[0].files.size(), 3);
    const PopoverBody tools = popoverBody(summary, Kind::tools);
    // With no recorded tool calls the highlights stand in for them, under the same title.
    EXPECT_EQ(tools.groups[0].kind, ActivityGroup::Kind::highlights);
    EXPECT_EQ(tools.groups[0].title, QStringLiteral("Tool Calls"));
    EXPECT_EQ(popoverBody(summary, Kind::commits).emptyMessage, QStringLiteral("No commits since the previous focus."));
    EXPECT_EQ(popoverBody(FocusActivityDeltas{}, Kind::tools).emptyMessage,
              QStringLiteral("No tracked tool calls since the previous focus."));
    EXPECT_EQ(popoverBody(FocusActivityDeltas{}, Kind::processes).emptyMessage,
              QStringLiteral("No tracked process changes since the previous focus."));

    FocusActivityDeltas processes;
    for (int i = 1; i <= 8; ++i)
        processes.processStarted.append(process(i));
    processes.processStopped = {process(9)};
    const PopoverBody both = popoverBody(processes, Kind::processes);
    ASSERT_EQ(both.groups.size(), 2);
    EXPECT_EQ(both.groups[0].title, QStringLiteral("Processes Started"));
    EXPECT_EQ(both.groups[0].tint, ThemeColorRole::orange);
    // Eight processes were started but the popover lists six, so this list has its own limit.
    EXPECT_EQ(both.groups[0].processes.size(), 6);
    EXPECT_EQ(both.groups[1].title, QStringLiteral("Processes Stopped"));
    EXPECT_EQ(both.groups[1].tint, ThemeColorRole::red);
    // A group without processes is left out entirely instead of showing a heading over nothing.
    processes.processStarted.clear();
    EXPECT_EQ(popoverBody(processes, Kind::processes).groups.size(), 1);

    // Unset counts add nothing, so the sums are 3 for additions and 0 + 2 for deletions.
    EXPECT_EQ(lineSums(summary.gitActivities), (LineSums{3, 2}));
    // Zero and negative counts share the muted colour; only a count above zero is highlighted.
    EXPECT_EQ(countColor(1), ThemeColorRole::green);
    EXPECT_EQ(countColor(0), ThemeColorRole::text3);
    EXPECT_EQ(countColor(-2), ThemeColorRole::text3);
}

TEST(SinceLastFocusModel, EntryDetailsGroupsAndCaps)
{
    // A negative count is treated like no change at all, so the entry has nothing to unfold.
    FocusActivityDeltas none;
    none.gitStatusDelta = -3;
    EXPECT_FALSE(entryHasDetails(none));
    EXPECT_TRUE(detailGroups(none).isEmpty());
    FocusActivityDeltas commitsOnly;
    commitsOnly.commitDelta = 2;
    // A count without its list still makes an entry expandable, although no group comes of it. The
    // two functions answer different questions, and a caller cannot use one for the other.
    EXPECT_TRUE(entryHasDetails(commitsOnly));
    EXPECT_TRUE(detailGroups(commitsOnly).isEmpty());

    // Filled past the limits on purpose: 12 tool calls are cut to 8, 16 files to 10 and 9 commits
    // to 8.
    FocusActivityDeltas all;
    for (int i = 0; i < 12; ++i)
        all.toolActivities.append({QString::number(i), Date(), QStringLiteral("Read"), QString(), QString()});
    all.toolHighlights = {QStringLiteral("ignored while tool calls exist")};
    all.todoHighlights = {QStringLiteral("todo")};
    for (int i = 0; i < 16; ++i)
        all.gitActivities.append(file(QStringLiteral("f%1").arg(i).toUtf8().constData()));
    for (int i = 0; i < 9; ++i)
        all.commitActivities.append({QString::number(i), QStringLiteral("commit %1").arg(i)});
    all.processStarted = {process(1)};
    all.processStopped = {process(2)};
    QStringList titles;
    for (const ActivityGroup &group : detailGroups(all))
        titles.append(group.title);
    // The order is fixed, and the highlight next to real tool calls adds no second group; it would
    // show here as an extra title.
    EXPECT_EQ(titles, QStringList({QStringLiteral("Tool Calls"), QStringLiteral("Todo Changes"),
                                   QStringLiteral("File Changes"), QStringLiteral("Commits"),
                                   QStringLiteral("Processes Started"), QStringLiteral("Processes Stopped")}));
    const QList<ActivityGroup> groups = detailGroups(all);
    EXPECT_EQ(groups[0].tools.size(), 8);
    EXPECT_EQ(groups[2].files.size(), 10);
    EXPECT_EQ(groups[3].commits.size(), 8);
    FocusActivityDeltas highlights;
    for (int i = 0; i < 20; ++i)
        highlights.gitHighlights.append(QString::number(i));
    // Highlights are not cut in the details, so all twenty stay, unlike the recorded activities
    // above.
    EXPECT_EQ(detailGroups(highlights).first().highlights.size(), 20);
}

TEST(SinceLastFocusModel, ChangedFilesNamesStatusesAndWhereTheirDiffIsFound)
{
    const FocusGitActivity renamed = file("src/a.txt -> src/b.txt", 1, 0, "R");
    EXPECT_EQ(displayedFileName(renamed), QStringLiteral("src/b.txt"));
    EXPECT_EQ(renamedFrom(renamed), QStringLiteral("src/a.txt"));
    // The entry used to find the diff keeps both names; only the displayed name is shortened.
    EXPECT_EQ(gitStatusEntry(renamed).fileName, QStringLiteral("src/a.txt -> src/b.txt"));
    // An arrow with no name after it is not a rename. The text is shown as it stands, so the row
    // never ends up with an empty name.
    const FocusGitActivity halfRename = file("a -> ");
    EXPECT_EQ(displayedFileName(halfRename), QStringLiteral("a -> "));
    EXPECT_EQ(renamedFrom(halfRename), std::nullopt);

    // Pairs a raw status with its expected meaning. Spaces and case are ignored, so " a " is added
    // and "d" deleted; an unknown letter or an empty text falls back to modified.
    struct Case {
        const char *status;
        GitFileStatus expected;
    };
    for (const Case &c : {Case{" a ", GitFileStatus::added}, Case{"?", GitFileStatus::untracked},
                          Case{"X", GitFileStatus::modified}, Case{"", GitFileStatus::modified},
                          Case{"d", GitFileStatus::deleted}})
        EXPECT_EQ(gitStatusEntry(file("x", std::nullopt, std::nullopt, c.status)).status, c.expected) << c.status;
    FocusGitActivity withDiff = file("x");
    withDiff.diffPreview = QStringLiteral("@@ -1 +1 @@");
    EXPECT_EQ(gitStatusEntry(withDiff).diff, QStringLiteral("@@ -1 +1 @@"));
    EXPECT_EQ(gitStatusEntry(file("x")).diff, QString());

    const QString root = QStringLiteral("/work/app");
    // The first field is a root that can be used at once, the second a folder whose repository
    // must still be looked up. The root itself and folders below it need no lookup.
    EXPECT_EQ(fileDiffSource(root, QStringLiteral("/work/app/src")), (FileDiffSource{root, std::nullopt}));
    EXPECT_EQ(fileDiffSource(root, QStringLiteral("/work/app")), (FileDiffSource{root, std::nullopt}));
    // Another repository, or a sibling folder whose name only begins the same.
    EXPECT_EQ(fileDiffSource(root, QStringLiteral("/work/other/")),
              (FileDiffSource{std::nullopt, QStringLiteral("/work/other")}));
    // A bare comparison of beginnings would accept "/work/application" for "/work/app"; the match
    // has to end at a folder boundary.
    EXPECT_EQ(fileDiffSource(root, QStringLiteral("/work/application")),
              (FileDiffSource{std::nullopt, QStringLiteral("/work/application")}));
    // With no focused repository, even a folder that may be a root itself goes to the lookup.
    EXPECT_EQ(fileDiffSource(std::nullopt, QStringLiteral("/work/app")),
              (FileDiffSource{std::nullopt, QStringLiteral("/work/app")}));
    // Without a folder neither field is set. The focused root is not used as a guess, because the
    // file might belong elsewhere.
    EXPECT_EQ(fileDiffSource(root, std::nullopt), FileDiffSource{});
}

} // namespace
} // namespace qm
