/*
 * Drives the git status card inside a real sidebar. Poll results go into the store, the card
 * refreshes on the event loop, and the tests read its labels, rows and menus. The fixture puts in
 * recording desktop actions and a list that collects opened diffs, so clicks and menu items leave
 * a trace to compare instead of starting programs. A change to the store or the view state becomes
 * visible only after settle(), which poll() calls itself. Most tests make up their git data; one
 * runs the probes on a repository to check that both ends fit.
 */
#include "ui/opened_menu.h"
#include "ui/sidebar/sidebar_root_test_support.h"
#include "ui/view_grabs.h"

#include "models/viewer_content.h"
#include "probes/git_status.h"
#include "support/git_test_repository.h"
#include "support/test_files.h"
#include "store/dashboard_state.h"
#include "ui/kit/colored_text_line.h"
#include "ui/kit/module_action_pill.h"
#include "ui/kit/module_subheading.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_overlay_scroller.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/git_status/git_status_body.h"
#include "ui/modules/git_status/git_status_file_row.h"
#include "ui/modules/git_status/git_status_module.h"
#include "ui/modules/git_status/git_worktree_row.h"
#include "ui/recording_desktop_actions.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_vertical_content.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace qm {
namespace {

using M = SidebarModuleID;

// Marks the worktree as available and leaves the counts and the short head at their defaults.
GitWorktreeEntry worktree(const QString &path, std::optional<QString> branch, bool current)
{
    GitWorktreeEntry entry;
    entry.path = path;
    entry.branchName = std::move(branch);
    entry.isCurrent = current;
    entry.isAvailable = true;
    return entry;
}

// googletest creates a new fixture object for each test, so the store, the view state, the
// recorded calls and the repository start fresh in every one. Cases looped over inside one test do
// share them and have to reset what they change.
class GitStatusModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory is registered before the root views are made, because the cards are created
        // from the registry. It hands the view the fixture's recorder and a callback that appends
        // to viewed.
        f.registry.registerModule(M::gitStatus, [this](const SidebarModuleContext &context) {
            return new GitStatusModuleView(context, GitStatusCardServices{
                &actions, [this](const ViewerContent &content) { viewed.append(content); }});
        });
        f.makeWithRootViews();
        view = f.root(SidebarEdge::right);
    }
    // The picture is taken in the destructor's body, while the members, and with them the views in
    // f, still exist.
    ~GitStatusModuleTest() override { test::saveGrabIfFailed(view, QStringLiteral("git-status")); }

    // The second pass picks up work that the first one has queued, such as a layout that follows a
    // refresh.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    SidebarModuleCard *card() const { return view->mainContent()->moduleList()->card(M::gitStatus); }
    // Null while the section is collapsed, and a different object once it opens again, so ask for
    // it anew instead of keeping the pointer.
    GitStatusBody *body() const { return qobject_cast<GitStatusBody *>(card()->section()->body()); }
    GitStatusModuleView *moduleView() const { return qobject_cast<GitStatusModuleView *>(card()->view()); }

    // A poll of the repository's pane with the git fields given.
    void poll(QList<GitStatusEntry> entries, QList<GitDiffStatEntry> stats = {},
              std::optional<GitWorktreeSnapshot> worktrees = std::nullopt,
              std::optional<QString> branch = QStringLiteral("main"))
    {
        // The same pane and path are used each time, so repeated polls update one project instead
        // of switching to another.
        TmuxPollResult result = test::panePoll(test::pane(QStringLiteral("%1"), root), root);
        result.gitStatusEntries = std::move(entries);
        result.gitDiffStats = std::move(stats);
        result.gitBranch = std::move(branch);
        // When no worktrees are given, the result carries an empty snapshot rather than none: the
        // worktrees were looked up and there are none to list.
        result.gitWorktreeSnapshot = worktrees ? std::move(worktrees) : GitWorktreeSnapshot{};
        f.store.applyTmuxPollResult(result);
        settle();
    }
    // A row's accessible name joins the file name with its counts or its badge, so one comparison
    // covers content and order. The body must exist when this is called.
    QStringList rowTexts() const
    {
        QStringList texts;
        for (GitStatusFileRow *row : body()->fileRows())
            texts.append(row->accessibleName());
        return texts;
    }

    test::RootFixture f;
    SidebarRootView *view = nullptr;
    test::RecordingDesktopActions actions;
    QList<ViewerContent> viewed;
    // Declared before root, which is initialised from its path; members are initialised in the
    // order of their declaration.
    test::GitTestRepository repository = test::GitTestRepository::create();
    QString root = QDir(repository.path()).canonicalPath();
};

TEST_F(GitStatusModuleTest, ShowsTheWorkingTreeWithTotalsCountsBadgesAndBars)
{
    // Two of the three files have line counts: 40 + 5 = 45 added and 10 + 0 = 10 removed. The
    // staged file has none and must show its badge.
    poll({{QStringLiteral("docs/notes/plan.txt"), GitFileStatus::modified, {}},
          {QStringLiteral("README.md"), GitFileStatus::modified, {}},
          {QStringLiteral("staged.txt"), GitFileStatus::staged, {}}},
         {{QStringLiteral("docs/notes/plan.txt"), 40, 10}, {QStringLiteral("README.md"), 5, 0}});
    ASSERT_TRUE(body());
    EXPECT_EQ(card()->section()->subtitle(), QStringLiteral("main / +45 -10"));
    EXPECT_EQ(body()->summaryLine()->text(), QStringLiteral("3 files · +45 / -10"));
    EXPECT_EQ(body()->filterTitle()->text(), QStringLiteral("Changed (3)"));
    // The toggle may be missing or merely hidden when there is nothing to filter; either is
    // accepted.
    EXPECT_FALSE(body()->filterToggle() && body()->filterToggle()->isVisible());
    EXPECT_FALSE(body()->cleanLabel()->isVisible());
    EXPECT_EQ(rowTexts(), QStringList({QStringLiteral("docs/notes/plan.txt, +40 -10"), QStringLiteral("README.md, +5"),
                                       QStringLiteral("staged.txt, Staged")}));

    // The largest file has 50 lines: green covers 80 % of its track and red 20 %; 5 added
    // lines cover 10 %.
    const QList<GitStatusFileRow *> rows = body()->fileRows();
    // The track is the row's width without the inset on both sides; the bar lengths below are
    // shares of it.
    const double track = rows[0]->width() - 2 * GitStatusFileRow::horizontalInset;
    EXPECT_NEAR(rows[0]->layoutNow().greenWidth, 0.8 * track, 0.01);
    EXPECT_NEAR(rows[0]->layoutNow().redWidth, 0.2 * track, 0.01);
    EXPECT_NEAR(rows[1]->layoutNow().greenWidth, 0.1 * track, 0.01);
    EXPECT_EQ(rows[0]->layoutNow().folder, QStringLiteral("docs/notes/"));
    EXPECT_EQ(rows[0]->layoutNow().name, QStringLiteral("plan.txt"));
    // The bar adds a line to a row with counts.
    EXPECT_GT(rows[0]->height(), rows[2]->height());

    // Texts built before the body joined its card follow the card's text size.
    const QFont summaryFont = sidebarFont(SidebarFontStyle::mono(10, QFont::DemiBold), body(), *f.theme);
    EXPECT_EQ(body()->summaryLine()->font(), summaryFont);
    // And so do those of a body built anew when the card opens again.
    f.collapse.toggleSection(QStringLiteral("gitStatus"));
    settle();
    // Collapsing the section removes the body altogether, which is why the font has to be checked
    // again on the new one.
    EXPECT_EQ(body(), nullptr);
    f.collapse.toggleSection(QStringLiteral("gitStatus"));
    settle();
    ASSERT_TRUE(body());
    EXPECT_EQ(body()->summaryLine()->font(), summaryFont);
}

TEST_F(GitStatusModuleTest, UntrackedFilesWaitForTheFilterAndACleanTreeSaysSo)
{
    // The status is known and empty here, which is what makes the tree clean. The snapshot lists
    // two worktrees, yet the list stays hidden, since it needs changed files.
    poll({}, {}, GitWorktreeSnapshot{{}, {}, root, {}, {worktree(root, QStringLiteral("main"), true), worktree(QStringLiteral("/w/b"), QStringLiteral("b"), false)}});
    ASSERT_TRUE(body());
    EXPECT_EQ(card()->section()->subtitle(), QStringLiteral("main"));
    EXPECT_TRUE(body()->cleanLabel()->isVisible());
    EXPECT_EQ(body()->cleanLabel()->text(), QStringLiteral("Working tree clean."));
    EXPECT_FALSE(body()->filterRow()->isVisible());
    EXPECT_FALSE(body()->list()->isVisible());

    // Untracked files alone are changes too: counted above, hidden behind the filter.
    poll({{QStringLiteral("new1.txt"), GitFileStatus::untracked, {}}, {QStringLiteral("new2.txt"), GitFileStatus::untracked, {}}});
    EXPECT_EQ(card()->section()->subtitle(), QStringLiteral("main / 2 changed"));
    EXPECT_FALSE(body()->cleanLabel()->isVisible());
    EXPECT_TRUE(body()->filterRow()->isVisible());
    EXPECT_EQ(body()->filterTitle()->text(), QStringLiteral("Changed (0)"));
    // Asserted rather than expected, because the next line uses the pointer.
    ASSERT_TRUE(body()->filterToggle());
    EXPECT_TRUE(body()->filterToggle()->isVisible());
    EXPECT_FALSE(body()->list()->isVisible());

    poll({{QStringLiteral("new1.txt"), GitFileStatus::untracked, {}}, {QStringLiteral("m.c"), GitFileStatus::modified, {}}});
    EXPECT_EQ(body()->filterTitle()->text(), QStringLiteral("Changed (1)"));
    ASSERT_TRUE(body()->filterToggle());
    EXPECT_EQ(body()->filterToggle()->accessibleName(), QStringLiteral("Show untracked"));
    EXPECT_EQ(rowTexts(), QStringList{QStringLiteral("m.c, Modified")});

    // The click goes through the view state: the toggle sets gitStatusShowAll there, and the card
    // follows on its next refresh.
    body()->filterToggle()->click();
    settle();
    EXPECT_TRUE(view->state().values().gitStatusShowAll);
    EXPECT_EQ(body()->filterTitle()->text(), QStringLiteral("All (2)"));
    EXPECT_EQ(body()->filterToggle()->accessibleName(), QStringLiteral("Hide untracked"));
    EXPECT_EQ(rowTexts(), QStringList({QStringLiteral("new1.txt, Untracked"), QStringLiteral("m.c, Modified")}));
}

// The subtitle, the summary, the filter heading and the rows tell one story: files the
// filter hides are named under the heading, and every count of a cut list reads "60+".
TEST_F(GitStatusModuleTest, HeaderSummaryAndFilterCountTheSameFiles)
{
    // The untracked files come first in this order. The counts below belong to m0.c, so a case
    // that uses them needs at least one modified file.
    const auto files = [](int untracked, int modified) {
        QList<GitStatusEntry> entries;
        for (int i = 0; i < untracked; ++i)
            entries.append({QStringLiteral("new%1.txt").arg(i), GitFileStatus::untracked, {}});
        for (int i = 0; i < modified; ++i)
            entries.append({QStringLiteral("m%1.c").arg(i), GitFileStatus::modified, {}});
        return entries;
    };
    const QList<GitDiffStatEntry> counts{{QStringLiteral("m0.c"), 2, 1}};
    // One poll and the texts expected from it; showAll is the filter's setting while the card
    // draws them.
    struct Case {
        const char *name;
        QList<GitStatusEntry> entries;
        QList<GitDiffStatEntry> stats;
        bool showAll;
        QString subtitle;
        QString summary; // empty: no summary line
        QString filter;
        QString hidden; // empty: no line
    };
    // The probe keeps 60 changed and 60 untracked files at most, the untracked last.
    const auto files2 = [&](int modified, int untracked) {
        // Takes its arguments the other way round from files(), and puts the modified files first.
        QList<GitStatusEntry> entries = files(0, modified);
        entries.append(files(untracked, 0));
        return entries;
    };
    // With 60 modified and 10 untracked files, showing all gives 70+, while hiding gives 60+ and
    // an exact 10 hidden. With 5 modified and 60 untracked, the plus moves to the hidden count and
    // the 5 stays exact. The last case has no line counts, so the cut shows in the subtitle
    // instead.
    const Case cases[] = {
        {"only untracked, hidden", files(1, 0), {}, false, "main / 1 changed", "", "Changed (0)", "1 untracked hidden"},
        {"only untracked, shown", files(1, 0), {}, true, "main / 1 changed", "", "All (1)", ""},
        {"mixed, hidden", files(2, 1), counts, false, "main / +2 -1", "1 file · +2 / -1", "Changed (1)",
         "2 untracked hidden"},
        {"mixed, shown", files(2, 1), counts, true, "main / +2 -1", "3 files · +2 / -1", "All (3)", ""},
        {"changes cut, shown", files2(60, 10), counts, true, "main / +2 -1", "70+ files · +2 / -1", "All (70+)", ""},
        {"changes cut, hidden", files2(60, 10), counts, false, "main / +2 -1", "60+ files · +2 / -1",
         "Changed (60+)", "10 untracked hidden"},
        {"untracked cut, shown", files2(5, 60), counts, true, "main / +2 -1", "65+ files · +2 / -1", "All (65+)", ""},
        {"untracked cut, hidden", files2(5, 60), counts, false, "main / +2 -1", "5 files · +2 / -1", "Changed (5)",
         "60+ untracked hidden"},
        {"cut without counts", files(0, 60), {}, false, "main / 60+ changed", "", "Changed (60+)", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, since the filter would otherwise carry over from the one before. The
        // settle() in poll() covers this change too.
        view->state().set<SidebarRootField::GitStatusShowAll>(c.showAll);
        poll(c.entries, c.stats);
        ASSERT_TRUE(body());
        EXPECT_EQ(card()->section()->subtitle(), c.subtitle);
        EXPECT_EQ(body()->summaryLine()->isVisible(), !c.summary.isEmpty());
        if (!c.summary.isEmpty()) {
            EXPECT_EQ(body()->summaryLine()->text(), c.summary);
        }
        EXPECT_EQ(body()->filterTitle()->text(), c.filter);
        EXPECT_EQ(body()->untrackedHidden()->isVisible(), !c.hidden.isEmpty());
        if (!c.hidden.isEmpty()) {
            EXPECT_EQ(body()->untrackedHidden()->text(), c.hidden);
        }
    }
}

// What git itself reports, through the probes: the card's count, its clean state and its
// rows agree, names read as they are, and a cut list says so.
TEST_F(GitStatusModuleTest, RepositoriesAsGitReportsThem)
{
    // A new repository (nothing committed) with a file and a symbolic link to itself.
    repository.write(QStringLiteral("a b.txt"), "x\n");
    // The target is relative, so the link points at itself and cannot be followed. It must still
    // be listed by its name like a file.
    ASSERT_TRUE(QFile::link(QStringLiteral("loop"), repository.filePath(QStringLiteral("loop"))));
    // The entries and counts are what git reports for the repository; the branch is still poll()'s
    // default "main".
    poll(loadGitStatus(root), loadGitDiffStats(root));
    ASSERT_TRUE(body());
    EXPECT_EQ(card()->section()->subtitle(), QStringLiteral("main / 2 changed"));
    EXPECT_FALSE(body()->cleanLabel()->isVisible());
    EXPECT_EQ(body()->filterTitle()->text(), QStringLiteral("Changed (0)"));
    // The filter stays open for the rest of the test, so the untracked files made below appear as
    // rows.
    body()->filterToggle()->click();
    settle();
    EXPECT_EQ(rowTexts(), QStringList({QStringLiteral("a b.txt, Untracked"), QStringLiteral("loop, Untracked")}));

    // Sixty-one changes: the probe keeps sixty, and the card says the list is cut.
    repository.commitAll(QStringLiteral("start"));
    // seq -w pads the numbers to equal width, so sorting by name gives numeric order and the first
    // row is "f 01.txt".
    test::shellOk(QStringLiteral("for i in $(seq -w 1 61); do echo x > \"f $i.txt\"; done"), root);
    poll(loadGitStatus(root), loadGitDiffStats(root));
    EXPECT_EQ(card()->section()->subtitle(), QStringLiteral("main / 60+ changed"));
    EXPECT_TRUE(body()->cutNote()->isVisible());
    EXPECT_EQ(body()->cutNote()->text(), QStringLiteral("Showing first 60 entries."));
    EXPECT_EQ(rowTexts().first(), QStringLiteral("f 01.txt, Untracked"));

    // Two files have to go: with 60 left the list would still be full and read "60+". At 59 the
    // count is exact and the note disappears.
    repository.remove(QStringLiteral("f 61.txt"));
    repository.remove(QStringLiteral("f 60.txt"));
    poll(loadGitStatus(root), loadGitDiffStats(root));
    EXPECT_EQ(card()->section()->subtitle(), QStringLiteral("main / 59 changed"));
    EXPECT_FALSE(body()->cutNote()->isVisible());
}

TEST_F(GitStatusModuleTest, RowsOpenTheirDiffAndMenusActOnRealPaths)
{
    repository.write(QStringLiteral("new name.txt"), "x");
    // The name is in git's quoted rename form. The file with the new name is on disk, so the menu
    // items can point at it.
    const GitStatusEntry renamed{QStringLiteral("\"old name.txt\" -> \"new name.txt\""), GitFileStatus::renamed, {}};
    poll({renamed}, {}, GitWorktreeSnapshot{{}, {}, root, {}, {worktree(root, QStringLiteral("feature"), true)}});
    ASSERT_TRUE(body());
    QTest::mouseClick(body()->fileRows().first(), Qt::LeftButton);
    ASSERT_EQ(viewed.size(), 1);
    // The diff is opened with the entry as git gave it, rename arrow and quotes included, and not
    // with the cleaned path that the menu uses.
    EXPECT_EQ(viewed.first(), ViewerContent::gitFileDiff(renamed, root));

    QMenu menu;
    // The menu is filled without being shown, so each item can be triggered in turn and its effect
    // read from the recorder.
    fillGitStatusMenu(menu, body()->fileMenuItems(renamed), actions);
    QStringList titles;
    for (QAction *action : menu.actions()) {
        titles.append(action->text());
        action->trigger();
    }
    EXPECT_EQ(titles, QStringList({QStringLiteral("Reveal in File Manager"), QStringLiteral("Copy Path"),
                                   QStringLiteral("Open in default application")}));
    const QString path = root + QStringLiteral("/new name.txt");
    EXPECT_EQ(actions.calls, QStringList({QStringLiteral("reveal ") + path, QStringLiteral("copy ") + path,
                                          QStringLiteral("open ") + path}));

    QStringList cardTitles;
    for (const GitStatusMenuItem &item : moduleView()->cardMenuItems())
        cardTitles.append(item.title + u' ' + item.value);
    // The branch is the current worktree's "feature"; the poll itself said "main".
    EXPECT_EQ(cardTitles, QStringList({QStringLiteral("Copy Branch feature"), QStringLiteral("Copy Repo Path ") + root,
                                       QStringLiteral("Reveal Repo ") + root, QStringLiteral("Copy Worktree Path ") + root,
                                       QStringLiteral("Reveal Worktree ") + root}));

    // A right click beside the rows opens the card's menu.
    QString shownMenu;
    // Armed before the event is sent, so that it fires in whichever event loop runs next, the
    // menu's own or the one in settle(). It notes the popup's name and closes it, so that no open
    // menu outlives the test.
    QTimer::singleShot(0, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            shownMenu = popup->objectName();
            popup->close();
        }
    });
    // The event carries a position in the widget and one on the screen, so the second is mapped
    // from the same point.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), body()->filterRow()->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(body()->filterRow(), &click);
    settle();
    EXPECT_EQ(shownMenu, QStringLiteral("gitStatusCardMenu"));
}

// A file row's menu belongs to the file it was opened on, not to the reused row widget:
// once the file leaves the list (another project, even one that changed a file of the same
// name; a status without it; the filter hiding it) the menu closes, and an item of it
// triggered afterwards does nothing. A refresh that keeps the file keeps the menu.
TEST_F(GitStatusModuleTest, ARowsMenuClosesAndActsOnNothingOnceItsFileLeaves)
{
    repository.write(QStringLiteral("app.py"), "x\n");
    // Untracked on purpose: the filter can then take this file out of the list while lib.py stays.
    const GitStatusEntry app{QStringLiteral("app.py"), GitFileStatus::untracked, {}};
    const GitStatusEntry lib{QStringLiteral("lib.py"), GitFileStatus::modified, {}};
    test::GitTestRepository otherRepository = test::GitTestRepository::create();
    otherRepository.write(QStringLiteral("app.py"), "y\n");
    const QString other = QDir(otherRepository.path()).canonicalPath();
    // Each case opens the menu on app.py, applies change and says whether the menu may survive it.
    struct Case {
        const char *name;
        std::function<void()> change;
        bool staysOpen;
    };
    const Case cases[] = {
        {"another project with the same file",
         [&] {
             // A pane with another id and path makes the other repository the current project. Its
             // entry equals the first one's, so comparing entries alone would not notice that the
             // file is a different one.
             TmuxPollResult result = test::panePoll(test::pane(QStringLiteral("%2"), other), other);
             result.gitStatusEntries = QList<GitStatusEntry>{app};
             result.gitBranch = QStringLiteral("main");
             f.store.applyTmuxPollResult(result);
         },
         false},
        // Its row now shows lib.py.
        {"a status without the file", [&] { poll({lib}); }, false},
        {"untracked files hidden", [&] { view->state().set<SidebarRootField::GitStatusShowAll>(false); }, false},
        {"a status that keeps the file", [&] { poll({app, lib, {QStringLiteral("new.py"), GitFileStatus::added, {}}}); },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back the filter and the first project, which the previous case may have changed.
        view->state().set<SidebarRootField::GitStatusShowAll>(true);
        poll({app, lib});
        ASSERT_TRUE(body());
        ASSERT_EQ(rowTexts().first(), QStringLiteral("app.py, Untracked"));
        // Fetched after the poll, because rows are reused and may stand for another file after
        // each refresh.
        GitStatusFileRow *row = body()->fileRows().first();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), row->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(row, &click);
        const test::OpenedMenu opened = test::OpenedMenu::current();
        ASSERT_TRUE(opened.menu);
        ASSERT_EQ(opened.menu->objectName(), QStringLiteral("gitStatusMenu"));
        // Reveal, copy and open, the same three that are expected in the recorder below.
        ASSERT_EQ(opened.items.size(), 3);

        c.change();
        settle();
        EXPECT_EQ(opened.isShown(), c.staysOpen);
        // The items are triggered even if the menu has closed, as a click already on its way would
        // do. For a file that has left, nothing may be recorded, neither on the old path nor on
        // the new project's.
        opened.triggerEach();
        const QString path = root + QStringLiteral("/app.py");
        EXPECT_EQ(actions.calls, c.staysOpen ? QStringList({QStringLiteral("reveal ") + path, QStringLiteral("copy ") + path,
                                                            QStringLiteral("open ") + path})
                                             : QStringList());
        // Closes the menu that was meant to stay open, and the cleared calls keep the next case's
        // comparison exact.
        opened.close();
        actions.calls.clear();
    }
}

// A row's Reveal and Open that fail say why on the card, in one line, until the next one.
TEST_F(GitStatusModuleTest, ARowsRevealOrOpenThatFailsIsToldInTheCard)
{
    repository.write(QStringLiteral("app.py"), "x\n");
    poll({{QStringLiteral("app.py"), GitFileStatus::modified, {}}});
    ASSERT_TRUE(body());
    // The line is part of the body from the start and merely hidden, so it can be looked up before
    // anything has failed.
    auto *line = body()->findChild<QLabel *>(QStringLiteral("openFailure"));
    ASSERT_TRUE(line);
    for (const QString &item : {QStringLiteral("Reveal in File Manager"), QStringLiteral("Open in default application")}) {
        SCOPED_TRACE(item.toStdString());
        // The failure comes first and the success second, so the second round also proves that a
        // successful action removes the old message.
        for (const std::optional<QString> &failure :
             {std::optional(QStringLiteral("Could not open app.py: xdg-open is not installed.")),
              std::optional<QString>()}) {
            actions.openFailure = failure;
            GitStatusFileRow *row = body()->fileRows().first();
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), row->mapToGlobal(QPoint(4, 4)));
            QCoreApplication::sendEvent(row, &click);
            const test::OpenedMenu opened = test::OpenedMenu::current();
            ASSERT_TRUE(opened.menu);
            // Guarded pointers, because an action may be destroyed along with its menu once one of
            // the items has been triggered.
            for (const QPointer<QAction> &action : opened.items) {
                if (action && action->text() == item)
                    action->trigger();
            }
            opened.close();
            settle();
            // isHidden() asks about the label's own flag, so the answer does not depend on whether
            // its parents are on screen.
            EXPECT_EQ(!line->isHidden(), failure.has_value());
            if (failure) {
                EXPECT_EQ(line->text(), *failure);
            }
        }
    }
}

// The card's own menu names the branch, the repository and the worktree it was opened on:
// it goes with them (another project, another branch) and then acts on nothing.
TEST_F(GitStatusModuleTest, TheCardsMenuClosesWhenItsItemsWouldChange)
{
    const GitStatusEntry lib{QStringLiteral("lib.py"), GitFileStatus::modified, {}};
    test::GitTestRepository otherRepository = test::GitTestRepository::create();
    const QString other = QDir(otherRepository.path()).canonicalPath();
    struct Case {
        const char *name;
        std::function<void()> change;
        bool staysOpen;
    };
    // The first case brings no git data at all, only another project. The second changes the value
    // behind Copy Branch. The third changes the file list, which no item of this menu depends on,
    // so the menu stays.
    const Case cases[] = {
        {"another project", [&] { f.store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%2"), other), other)); },
         false},
        {"another branch", [&] { poll({lib}, {}, std::nullopt, QStringLiteral("feature")); }, false},
        {"another changed file", [&] { poll({lib, {QStringLiteral("new.py"), GitFileStatus::added, {}}}); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Returns to the first project on "main" before each case.
        poll({lib});
        ASSERT_TRUE(body());
        // Sent to the filter row, since a file row would open its own menu instead.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), body()->filterRow()->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(body()->filterRow(), &click);
        const test::OpenedMenu opened = test::OpenedMenu::current();
        ASSERT_TRUE(opened.menu);
        ASSERT_EQ(opened.menu->objectName(), QStringLiteral("gitStatusCardMenu"));

        c.change();
        settle();
        EXPECT_EQ(opened.isShown(), c.staysOpen);
        // A menu that has closed must record nothing, while the one that stays must still act,
        // which shows that its items were not cut off by the refresh.
        opened.triggerEach();
        EXPECT_EQ(actions.calls.isEmpty(), !c.staysOpen) << actions.calls.join(u'\n').toStdString();
        opened.close();
        actions.calls.clear();
    }
}

// The list scrolls without a scroller: one drawn over the rows' trailing end covered the
// counts there ("-1"), at every text size.
TEST_F(GitStatusModuleTest, AListThatScrollsShowsNoScrollerOverItsCounts)
{
    // Forty rows ask for 34 × 40 + 28 = 1388, more than the largest list height of 620, so the
    // list has to scroll on any screen. Each file has one removed line, which puts a "-1" at the
    // end of every row.
    QList<GitStatusEntry> entries;
    QList<GitDiffStatEntry> stats;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("src/file%1.c").arg(i);
        entries.append({name, GitFileStatus::modified, {}});
        stats.append({name, i % 3, 1});
    }
    for (const double fontSize : {11.0, 13.0, 16.0}) {
        SCOPED_TRACE(testing::Message() << "text size " << fontSize);
        f.theme->setRightSidebarFontSize(fontSize);
        poll(entries, stats);
        settle();
        ASSERT_TRUE(body());
        QScrollArea *area = body()->list()->scrollArea();
        // Without something to scroll, a missing scroller would prove nothing.
        ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
        // Entering the area is the moment when a scroller over the content would appear, so the
        // check is made while the pointer counts as inside.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(area, &enter);
        // An area without the chrome, or with a chrome that has no vertical scroller, passes as
        // well; what matters is that none is visible.
        const auto *chrome = area->findChild<SidebarScrollViewChrome *>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_FALSE(chrome && chrome->verticalScroller() && chrome->verticalScroller()->isVisible());
        // Ends the hover, so the next text size starts from the same state.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(area, &leave);
    }
}

TEST_F(GitStatusModuleTest, TheListIsAsTallAsItsRowsOrTheStoredHeightWithinTheScreensShare)
{
    poll({{QStringLiteral("a"), GitFileStatus::modified, {}}, {QStringLiteral("b"), GitFileStatus::modified, {}}});
    ASSERT_TRUE(body());
    // Taken from the view's own screen height, because the screen differs between the machines
    // that run the test.
    const double maxHeight = maxGitStatusHeight(view->state().usableScreenHeight());
    EXPECT_DOUBLE_EQ(body()->list()->metrics().maxHeight, maxHeight);
    // Two rows at 34 each and 28 on top make 96.
    EXPECT_DOUBLE_EQ(body()->list()->metrics().height, 34 * 2 + 28);

    // A stored height below the rows' height is raised to it; a taller one is kept.
    f.store.setModuleHeight(50, QStringLiteral("gitStatus"));
    settle();
    EXPECT_DOUBLE_EQ(body()->list()->metrics().height, 96);
    f.store.setModuleHeight(300, QStringLiteral("gitStatus"));
    settle();
    EXPECT_DOUBLE_EQ(body()->list()->metrics().height, 300);

    // A drag stores its height under the card's key.
    body()->list()->dragChanged(100, 140);
    // The height is stored under the key once the drag has ended. It is compared with the list's
    // own height rather than a fixed number, since limits may apply to the dragged one.
    body()->list()->dragEnded();
    EXPECT_EQ(f.store.moduleHeight(QStringLiteral("gitStatus")), std::optional<double>(body()->list()->metrics().height));
}

TEST_F(GitStatusModuleTest, WorktreesListedUnderTheFilesWhenThereAreSeveral)
{
    // The current checkout is detached, so the branch in the poll, "feature", can match only the
    // other worktree. That gives the "1 other worktree" below.
    GitWorktreeEntry current = worktree(root, std::nullopt, true);
    current.headShort = QStringLiteral("abc1234");
    GitWorktreeEntry other = worktree(QStringLiteral("/work/app-feature"), QStringLiteral("feature"), false);
    other.aheadCount = 2;
    other.dirtyFileCount = 0;
    poll({{QStringLiteral("m.c"), GitFileStatus::modified, {}}}, {},
         GitWorktreeSnapshot{{}, {}, root, {}, {current, other}}, QStringLiteral("feature"));
    ASSERT_TRUE(body());
    auto *detached = body()->worktreeBlock()->findChild<QLabel *>(QStringLiteral("detachedHead"));
    EXPECT_TRUE(detached->isVisible());
    EXPECT_EQ(detached->text(), QStringLiteral("Detached HEAD · abc1234"));
    auto *also = body()->worktreeBlock()->findChild<QLabel *>(QStringLiteral("alsoCheckedOut"));
    EXPECT_EQ(also->text(), QStringLiteral("feature also checked out in 1 other worktree"));

    auto *list = body()->worktreeBlock()->findChild<CollapsibleSubheading *>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->key(), QStringLiteral("gitStatus.worktrees"));
    EXPECT_EQ(list->headerButton()->accessibleName(), QStringLiteral("Worktrees (2)"));
    // The rows are wanted in their opened state, so the list is expanded first if it starts out
    // collapsed.
    if (list->isCollapsed())
        list->headerButton()->click();
    settle();
    const QList<GitWorktreeRow *> rows = body()->worktreeBlock()->findChildren<GitWorktreeRow *>();
    ASSERT_EQ(rows.size(), 2);
    // The parts of the trailing text are joined by a space: two commits ahead, and no dirty files.
    EXPECT_EQ(rows[1]->trailing()->text(), QStringLiteral("↑2 clean"));
    EXPECT_EQ(rows[1]->pathLabel()->text(), QStringLiteral("work/app-feature"));

    // A clean tree shows no worktree block.
    poll({}, {}, GitWorktreeSnapshot{{}, {}, root, {}, {current, other}});
    EXPECT_FALSE(body()->list()->isVisible());
}

// The status of the project the user left never shows under the next one's header, nor
// "Working tree clean." before the new project's status says so.
TEST_F(GitStatusModuleTest, UntilTheNewProjectsStatusArrivesTheCardShowsNothing)
{
    poll({{QStringLiteral("a.txt"), GitFileStatus::modified, {}}}, {{QStringLiteral("a.txt"), 2, 0}});
    ASSERT_TRUE(body());
    ASSERT_EQ(rowTexts(), QStringList{QStringLiteral("a.txt, +2")});

    const QString other = QStringLiteral("/work/other");
    // The git fields are left unset, which means that the status is not known yet. This differs
    // from an empty list, which means a clean tree.
    TmuxPollResult result = test::panePoll(test::pane(QStringLiteral("%2"), other), other);
    f.store.applyTmuxPollResult(result);
    settle();
    EXPECT_EQ(f.store.currentProjectName(), "other");
    EXPECT_FALSE(body()->cleanLabel()->isVisible());
    EXPECT_FALSE(body()->filterRow()->isVisible());
    EXPECT_FALSE(body()->list()->isVisible());
    // Even the branch is withheld, because the one last seen belongs to the project before.
    EXPECT_EQ(card()->section()->subtitle(), std::nullopt);

    // The same pane reports again, now with its status, and the card fills in for the new project.
    result.gitStatusEntries = QList<GitStatusEntry>{{QStringLiteral("b.txt"), GitFileStatus::added, {}}};
    result.gitBranch = QStringLiteral("dev");
    f.store.applyTmuxPollResult(result);
    settle();
    EXPECT_EQ(rowTexts(), QStringList{QStringLiteral("b.txt, Added")});
    EXPECT_EQ(card()->section()->subtitle(), QStringLiteral("dev / 1 changed"));

    // A clean tree of the new project says so.
    result.gitStatusEntries = QList<GitStatusEntry>();
    f.store.applyTmuxPollResult(result);
    settle();
    EXPECT_TRUE(body()->cleanLabel()->isVisible());
    EXPECT_EQ(body()->cleanLabel()->text(), QStringLiteral("Working tree clean."));
}

// One refresh per event-loop turn for the fields the card reads, none for the others.
TEST_F(GitStatusModuleTest, RefreshesOnlyForWhatItReads)
{
    poll({{QStringLiteral("a"), GitFileStatus::modified, {}}});
    ASSERT_TRUE(body());
    // Counted from here, because the first poll has already caused refreshes of its own.
    const int before = body()->observation()->refreshCount();
    // The card does not read this field, so the count must stay where it is.
    f.store.set<SidebarStoreField::PendingTaskTitle>(QStringLiteral("a task"));
    settle();
    EXPECT_EQ(body()->observation()->refreshCount(), before);
    // The entries and the line counts both change in this poll, yet the body refreshes once, since
    // changes within one turn are gathered. The rows below show that this single refresh saw both.
    poll({{QStringLiteral("a"), GitFileStatus::modified, {}}, {QStringLiteral("b"), GitFileStatus::added, {}}},
         {{QStringLiteral("b"), 3, 0}});
    EXPECT_EQ(body()->observation()->refreshCount(), before + 1);
    EXPECT_EQ(rowTexts(), QStringList({QStringLiteral("a, Modified"), QStringLiteral("b, +3")}));
}

} // namespace
} // namespace qm
