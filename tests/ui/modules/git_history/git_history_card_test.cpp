/*
 * Tests the commit history card at three levels: the functions that turn git log lines into rows,
 * the commit popover built straight from a summary, and the whole card in a sidebar. In the card
 * tests a poll result brings the lines and the view draws them; resting on a row starts a delayed
 * load, whose summary and row index go into the shared state while the popover is open. A card
 * test calls showCard() before setHistory() and before it touches the view. The card's clock is
 * fixed within thisYear, so its date texts do not depend on the day of the run.
 */
#include "ui/modules/module_card_test.h"

#include "models/viewer_content.h"
#include "store/tmux_project_state.h"
#include "support/event_loop_wait.h"
#include "support/git_test_repository.h"
#include "support/recording_git.h"
#include "support/scoped_time_zone.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_popover.h"
#include "ui/kit/text_run_line.h"
#include "ui/modules/git_history/commit_popover.h"
#include "ui/modules/git_history/commit_popover_model.h"
#include "ui/modules/git_history/git_history_body.h"
#include "ui/modules/git_history/git_history_model.h"
#include "ui/modules/git_history/git_history_module.h"
#include "ui/modules/git_history/git_history_rows.h"
#include "ui/settings/settings_line_limited_text.h"
#include "ui/recording_desktop_actions.h"

#include <QtCore/QDate>
#include <QtCore/QSemaphore>
#include <QtCore/QSet>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace qm {
namespace {

using M = SidebarModuleID;

// Dates in this year are written without it. The card's clock uses the same year, so parser and
// card tests agree on which dates are short.
const int thisYear = 2025;

TEST(GitHistoryModel, ParsesGraphHashDateAndMessage)
{
    struct Case {
        const char *line;
        ParsedGitLine parsed;
    };
    // Expected values run graph, hash, date, message. The year is taken modulo 100 without
    // padding, so 2024 becomes 24 but 2009 becomes 9. Spaces after the graph are dropped, while a
    // commit's message keeps its trailing ones, as "Year end  " shows.
    const Case cases[] = {
        {"* abc1234 2025-03-05 Fix the build (HEAD -> main)",
         {QStringLiteral("*"), QStringLiteral("abc1234"), QStringLiteral("3/5"), QStringLiteral("Fix the build (HEAD -> main)")}},
        {"| * 0123456789abcdef 2024-12-31 Year end  ",
         {QStringLiteral("| *"), QStringLiteral("0123456789abcdef"), QStringLiteral("12/31/24"), QStringLiteral("Year end  ")}},
        {"* deadbee 2009-11-20 Old", {QStringLiteral("*"), QStringLiteral("deadbee"), QStringLiteral("11/20/9"), QStringLiteral("Old")}},
        {"|/  ", {QStringLiteral("|/"), std::nullopt, std::nullopt, QString()}},
        // Upper-case digits and a short hash are no commit: the rest is the trimmed message.
        {"* ABC1234 2025-03-05 Shouting", {QStringLiteral("*"), std::nullopt, std::nullopt, QStringLiteral("ABC1234 2025-03-05 Shouting")}},
        {"* abc12 2025-03-05 Short", {QStringLiteral("*"), std::nullopt, std::nullopt, QStringLiteral("abc12 2025-03-05 Short")}},
        {"", {QStringLiteral(""), std::nullopt, std::nullopt, QString()}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseGitLogLine(QString::fromUtf8(c.line), thisYear), c.parsed) << c.line;
}

TEST(GitHistoryModel, DayLabelsAndCounts)
{
    // The month must be a number with a name: 13, "x" and a date without a slash come back
    // unchanged. A third part is shown as the year, but with four parts the year is left out.
    const std::pair<const char *, QString> labels[] = {
        {"3/5", QStringLiteral("Mar 5")},           {"12/31/24", QStringLiteral("Dec 31 \u201924")},
        {"11/20/9", QStringLiteral("Nov 20 \u20199")}, {"13/5", QStringLiteral("13/5")},
        {"x/5", QStringLiteral("x/5")},             {"3", QStringLiteral("3")},
        {"3/5/1/2", QStringLiteral("Mar 5")},
    };
    for (const auto &[date, label] : labels)
        EXPECT_EQ(gitHistoryDayLabel(QString::fromLatin1(date)), label) << date;
    EXPECT_EQ(gitHistoryCommitCountText(1), QStringLiteral("1 commit"));
    EXPECT_EQ(gitHistoryCommitCountText(2), QStringLiteral("2 commits"));
}

TEST(GitHistoryModel, GroupsRunsOfOneDateAndChoosesTheLayoutByTheGraph)
{
    const QString a = QStringLiteral("3/5");
    const QString b = QStringLiteral("3/4");
    // A date that comes back after another starts a new group; absent dates group too.
    EXPECT_EQ(gitHistoryDayGroups({std::nullopt, std::nullopt, a, a, b, a}),
              (QList<GitHistoryDayGroup>{{0, std::nullopt, {0, 1}}, {2, a, {2, 3}}, {4, b, {4}}, {5, a, {5}}}));

    // All stars: the day layout; a first line without a date has no header, so the first
    // header drawn is not the first group's.
    const GitHistoryModel days = gitHistoryModel({QStringLiteral("  "), QStringLiteral("* aaaaaaa 2025-03-05 one"),
                                                  QStringLiteral("* bbbbbbb 2025-03-05 two")},
                                                 thisYear);
    EXPECT_FALSE(days.graphLayout);
    using K = GitHistoryItem::Kind;
    EXPECT_EQ(days.items, (QList<GitHistoryItem>{{K::commitRow, {}, 0, false, 0, true},
                                                 {K::dayHeader, QStringLiteral("Mar 5"), 2, false, 0, false},
                                                 {K::commitRow, {}, 0, false, 1, false},
                                                 {K::commitRow, {}, 0, false, 2, false}}));

    // One "|" anywhere: the graph layout, every row with its graph and date.
    const GitHistoryModel graph = gitHistoryModel({QStringLiteral("* aaaaaaa 2025-03-05 one"), QStringLiteral("|"),
                                                   QStringLiteral("* bbbbbbb 2025-03-04 two")},
                                                  thisYear);
    EXPECT_TRUE(graph.graphLayout);
    // Three lines give three items: although the two commits have different dates, this layout
    // adds no headers.
    EXPECT_EQ(graph.items.size(), 3);
    for (const GitHistoryItem &item : graph.items)
        EXPECT_TRUE(item.kind == K::commitRow && item.showsDate);

    // Only the first 30 lines count, graph-only lines among them.
    QStringList many;
    // Each third line is a bare "|", so the first 30 lines hold 10 of those and 20 commits. A
    // limit that counted commits alone would keep more lines and fail here. 1000000 + i has seven
    // decimal digits, which also pass as a hash.
    for (int i = 0; i < 45; ++i)
        many.append(i % 3 == 0 ? QStringLiteral("|") : QStringLiteral("* %1 2025-03-05 c").arg(1000000 + i, 7, 10));
    EXPECT_EQ(gitHistoryModel(many, thisYear).lines, many.first(30));

    // The subtitle is the last part of the repository path; with no repository there is no
    // subtitle at all, rather than an empty one.
    EXPECT_EQ(gitHistorySubtitle(QStringLiteral("/work/repos/app")), QStringLiteral("app"));
    EXPECT_EQ(gitHistorySubtitle(std::nullopt), std::nullopt);
}

// Leaves date, body and refs unset, so a popover made from it has no lines for them until a test
// fills them in. The full hash has 40 characters and the short one is its first seven, which lets
// tests tell which of the two was used.
CommitSummary summary(qint64 files, qint64 insertions, qint64 deletions, std::optional<QString> remote = std::nullopt)
{
    CommitSummary s;
    s.fullHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    s.shortHash = QStringLiteral("0123456");
    s.author = QStringLiteral("Ada");
    s.filesChanged = files;
    s.insertions = insertions;
    s.deletions = deletions;
    s.remoteURL = std::move(remote);
    return s;
}

TEST(CommitPopoverModel, ChangeTextsAndTheWebPage)
{
    // A zero count gives no text instead of "+0" or "-0", so the popover can leave that label out.
    EXPECT_EQ(commitChangeTexts(summary(1, 12, 0)), (CommitChangeTexts{QStringLiteral("1 file changed"), QStringLiteral("+12"), std::nullopt}));
    EXPECT_EQ(commitChangeTexts(summary(3, 0, 4)), (CommitChangeTexts{QStringLiteral("3 files changed"), std::nullopt, QStringLiteral("-4")}));
    // No changed file: no change line, whatever the other counts say.
    EXPECT_EQ(commitChangeTexts(summary(0, 5, 5)), std::nullopt);

    // The page is the remote address followed by /commit/ and the full hash. A missing remote,
    // plain words and a file: address all give no page.
    EXPECT_EQ(commitWebPage(summary(1, 0, 0, QStringLiteral("https://example.com/team/app"))),
              QUrl(QStringLiteral("https://example.com/team/app/commit/0123456789abcdef0123456789abcdef01234567")));
    EXPECT_EQ(commitWebPage(summary(1, 0, 0)), std::nullopt);
    EXPECT_EQ(commitWebPage(summary(1, 0, 0, QStringLiteral("not a web address"))), std::nullopt);
    EXPECT_EQ(commitWebPage(summary(1, 0, 0, QStringLiteral("file:///etc"))), std::nullopt);
}

TEST(CommitPopover, ShowsOnlyWhatTheSummaryHasAndItsButtonsActOnTheFullHash)
{
    // Declared before the popovers, which hold its address: locals are destroyed in reverse order,
    // so it outlives them.
    test::RecordingDesktopActions actions;
    CommitPopover plain(summary(1, 12, 0), &actions, ThemeManager::shared());
    EXPECT_EQ(plain.findChild<QLabel *>(QStringLiteral("commitFilesChanged"))->text(), QStringLiteral("1 file changed"));
    EXPECT_EQ(plain.findChild<QLabel *>(QStringLiteral("commitInsertions"))->text(), QStringLiteral("+12"));
    // findChild() also finds hidden children, so a null result means the label was not created,
    // not merely hidden.
    EXPECT_FALSE(plain.findChild<QLabel *>(QStringLiteral("commitDeletions")));
    // No date, body, refs or remote: none of their lines.
    EXPECT_FALSE(plain.findChild<QLabel *>(QStringLiteral("commitDate")));
    EXPECT_FALSE(plain.findChild<QWidget *>(QStringLiteral("commitBody")));
    EXPECT_FALSE(plain.findChild<QWidget *>(QStringLiteral("commitRefs")));
    EXPECT_FALSE(plain.findChild<QPushButton *>(QStringLiteral("openCommitOnWebButton")));
    EXPECT_EQ(plain.findChild<QLabel *>(QStringLiteral("commitShortHash"))->text(), QStringLiteral("0123456"));
    plain.findChild<QPushButton *>(QStringLiteral("copyCommitHashButton"))->click();
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("copy 0123456789abcdef0123456789abcdef01234567")});

    CommitSummary full = summary(3, 0, 2, QStringLiteral("https://example.com/team/app"));
    full.authorDate = Date::now();
    full.body = QStringLiteral("Subject\n\nBody");
    full.refs = {QStringLiteral("HEAD -> main"), QStringLiteral("tag: v1")};
    CommitPopover rich(full, &actions, ThemeManager::shared());
    EXPECT_EQ(rich.findChild<QLabel *>(QStringLiteral("commitFilesChanged"))->text(), QStringLiteral("3 files changed"));
    EXPECT_FALSE(rich.findChild<QLabel *>(QStringLiteral("commitInsertions")));
    EXPECT_EQ(rich.findChild<QLabel *>(QStringLiteral("commitDeletions"))->text(), QStringLiteral("-2"));
    EXPECT_TRUE(rich.findChild<QLabel *>(QStringLiteral("commitDate")));
    // Checked only for being non-empty, since the date is the real current time and its wording
    // may change while the test runs.
    EXPECT_FALSE(rich.findChild<QLabel *>(QStringLiteral("commitRelativeTime"))->text().isEmpty());
    EXPECT_EQ(rich.findChildren<QLabel *>(QStringLiteral("commitRefChip")).size(), 2);
    // Both popovers report to the same recorder, so the copy made through the first one has to be
    // cleared before the next comparison.
    actions.calls.clear();
    rich.findChild<QPushButton *>(QStringLiteral("openCommitOnWebButton"))->click();
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral(
                                 "web https://example.com/team/app/commit/0123456789abcdef0123456789abcdef01234567")});
}

// Hosts the card in the base fixture's sidebar and gathers its effects: copies and web pages in
// actions, opened content in viewed. Tests act through polls, the shared state, row clicks and the
// hover controller, then read the widgets or the state back.
class GitHistoryCardTest : public test::ModuleCardTest {
protected:
    // Without a loader the view reads commits with git, which the test on a real repository relies
    // on. The others that hover pass one, which answers from memory and lets them choose the
    // summary or hold it back.
    void showCard(CommitHoverController::Loader loader = {})
    {
        // The loader is captured by copy, so the factory does not refer to a parameter of this
        // function. The clock given to the view returns noon on the fixed day, well away from a
        // change of date.
        show(M::gitHistory, [this, loader](const SidebarModuleContext &context) {
            view = new GitHistoryModuleView(
                context, ModuleCardServices{&actions, [this](const ViewerContent &content) { viewed.append(content); }},
                loader, [] { return test::localDate(today.year(), today.month(), today.day(), 12); });
            return view;
        });
    }
    // The root serves both as the repository of the result and as the polled project, so a second
    // call with another root stands for the focus moving to another repository.
    void setHistory(const QStringList &lines, const QString &root = QStringLiteral("/work/app"))
    {
        poll(
            [&](TmuxPollResult &r) {
                r.gitHistory = lines;
                r.gitRootPath = root;
            },
            root);
    }
    GitHistoryBody *historyBody() const { return qobject_cast<GitHistoryBody *>(body(M::gitHistory)); }
    // Counts log lines, not widgets: day headers do not shift the index, and a graph-only line has
    // one of its own.
    GitHistoryCommitRow *row(qint64 index) const { return historyBody()->row(index); }
    // Each text joins the day and its commit count, such as "Jun 14 3 commits". The list is empty
    // in the graph layout.
    QStringList headers() const
    {
        QStringList texts;
        for (auto *header : body(M::gitHistory)->findChildren<GitHistoryDayHeader *>())
            texts.append(header->line()->text());
        return texts;
    }
    // Read from the shared state, not from the widget; nullopt means that no popover is open.
    std::optional<qint64> popoverIndex() const { return state->values().commitPopoverIndex; }

    // The card's day, on its own clock: its year is the one the card's dates leave out.
    static inline const QDate today{thisYear, 6, 14};
    test::RecordingDesktopActions actions;
    QList<ViewerContent> viewed;
    // Null until the factory in showCard() has run. Kept so that tests can reach the hover
    // controller and the popover directly.
    GitHistoryModuleView *view = nullptr;
};

// Writes a line in the form the parser reads, such as "* aaaaaaa111 2025-06-14 one". The four
// texts go to a single arg() call, which fills the places at once, so a percent sign in a message
// is not taken for another place.
QString line(const char *hash, const QDate &date, const char *message, const char *graph = "*")
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QLatin1StringView(graph), QLatin1StringView(hash), date.toString(Qt::ISODate), QLatin1StringView(message));
}

TEST_F(GitHistoryCardTest, DrawsDaysOrAGraphAndSaysWhenThereIsNoHistory)
{
    showCard();
    EXPECT_EQ(subtitle(M::gitHistory), QStringLiteral("<none>"));
    EXPECT_TRUE(shown(part(M::gitHistory, QStringLiteral("emptyText"))));
    EXPECT_FALSE(shown(part(M::gitHistory, QStringLiteral("gitHistoryList"))));

    // The last day of the year before the card's own, so its header must carry the year: "Dec 31
    // ’24".
    const QDate lastYear(today.year() - 1, 12, 31);
    setHistory({line("aaaaaaa111", today, "one"), line("bbbbbbb222", today, "two"), line("ccccccc333", today, "three"),
                line("ddddddd444", lastYear, "old")},
               QStringLiteral("/work/repos/app"));
    EXPECT_EQ(subtitle(M::gitHistory), QStringLiteral("app"));
    EXPECT_FALSE(shown(part(M::gitHistory, QStringLiteral("emptyText"))));

    // A Codex window on another project takes the header: the pane's repository is not
    // named under it, and comes back with the pane.
    focusCodexWindow(QStringLiteral("/work/blog"));
    EXPECT_EQ(subtitle(M::gitHistory), QStringLiteral("<none>"));
    focusCodexWindow(std::nullopt);
    EXPECT_EQ(subtitle(M::gitHistory), QStringLiteral("app"));
    const QString todayLabel = gitHistoryDayLabel(QStringLiteral("%1/%2").arg(today.month()).arg(today.day()));
    EXPECT_EQ(headers(), (QStringList{todayLabel + QStringLiteral(" 3 commits"),
                                      QStringLiteral("Dec 31 \u2019%1 1 commit").arg(lastYear.year() % 100)}));
    // Day rows: message and 7-character hash, no graph or date.
    EXPECT_EQ(row(0)->line()->text(), QStringLiteral("one aaaaaaa"));

    // One "|" makes it a graph: no headers, graph and date on every row, no hash.
    setHistory({line("aaaaaaa111", today, "one"), QStringLiteral("|"), line("bbbbbbb222", QDate(today.year(), 3, 5), "two")});
    EXPECT_TRUE(headers().isEmpty());
    EXPECT_EQ(row(2)->line()->text(), QStringLiteral("* 3/5 two"));
    EXPECT_EQ(row(1)->line()->text(), QStringLiteral("|"));

    QStringList many;
    // The "|" on odd lines brings in the graph layout, so the limit of 30 rows is checked there
    // too, on lines that each carry a hash.
    for (int i = 0; i < 45; ++i)
        many.append(line("abcdef0", today, "c", i % 2 ? "|" : "*"));
    setHistory(many);
    EXPECT_EQ(body(M::gitHistory)->findChildren<GitHistoryCommitRow *>().size(), 30);
    EXPECT_TRUE(row(29));
}

TEST_F(GitHistoryCardTest, ClickingARowClosesThePopoverAndOpensTheLineInTheViewer)
{
    showCard([](const QString &, const QString &) { return std::optional<CommitSummary>(summary(1, 1, 0)); });
    // The second line has no hash, yet its row can be clicked and passes its raw text to the
    // viewer.
    const QStringList lines{line("aaaaaaa111", today, "one"), QStringLiteral("|/")};
    setHistory(lines);
    // Opens the popover through the state, without hovering. The first click is on the other row,
    // so closing does not depend on clicking the popover's own commit.
    state->set<SidebarRootField::CommitPopoverIndex>(qint64(0));
    row(1)->click();
    EXPECT_EQ(popoverIndex(), std::nullopt);
    row(0)->click();
    EXPECT_EQ(viewed, (QList<ViewerContent>{ViewerContent::gitCommitDiff(lines[1], QStringLiteral("/work/app")),
                                             ViewerContent::gitCommitDiff(lines[0], QStringLiteral("/work/app"))}));
}

TEST_F(GitHistoryCardTest, RestingOnACommitLoadsItWithGitAndOpensThePopoverBesideTheRow)
{
    // A real repository is needed because this card has no loader of its own and runs git.
    const test::GitTestRepository repo = test::GitTestRepository::create();
    const QString first = repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("First"));
    const QString second = repo.commitFile(QStringLiteral("b.txt"), "b\nc\n", QStringLiteral("Second"));
    test::RecordingGit git;
    showCard();
    // Newest first, as a log would be. The dates are the card's day, not those of the commits; the
    // seven-character hash is what ties a row to the repository.
    setHistory({line(second.left(7).toLatin1(), today, "Second"),
                line(first.left(7).toLatin1(), today, "First")},
               repo.path());

    // Leaving before the delay loads nothing; resting on the other row loads only that one.
    view->hover().pointerEntered(0);
    view->hover().pointerLeft(0);
    EXPECT_FALSE(view->hover().isPending());
    view->hover().pointerEntered(1);
    // The hovered index is set at once, while the popover index follows after the delay and the
    // load. Both arrive through the event loop, so the test has to keep it running while it waits.
    EXPECT_EQ(state->values().hoveredCommitIndex, 1);
    ASSERT_TRUE(test::processEventsUntil([&] { return popoverIndex() == 1; }));
    const QStringList runs = git.takeRuns();
    // The row that was left too early must not appear in the recorded git runs: leaving stops the
    // load from starting, rather than discarding its result.
    EXPECT_FALSE(runs.join(u'\n').contains(second.left(7))) << runs.join(u'\n').toStdString();
    EXPECT_TRUE(runs.join(u'\n').contains(first.left(7))) << runs.join(u'\n').toStdString();
    ASSERT_TRUE(state->values().commitSummary);
    // The row holds seven characters of the hash, so the full one can only have come from git.
    EXPECT_EQ(state->values().commitSummary->fullHash, first);

    // Lets the widgets catch up with the state before visibility, content and position are read.
    settle();
    EXPECT_TRUE(view->popover().isVisible());
    auto *content = qobject_cast<CommitPopover *>(view->popover().content());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->summary().fullHash, first);
    EXPECT_EQ(content->findChild<QLabel *>(QStringLiteral("commitFilesChanged"))->text(), QStringLiteral("1 file changed"));
    // Beside the row, on whichever side has room.
    const QRect rowRect(row(1)->mapToGlobal(QPoint(0, 0)), row(1)->size());
    const QRect frame = view->popover().geometry();
    EXPECT_TRUE(frame.right() < rowRect.left() || frame.left() > rowRect.left()) << frame.x() << ' ' << rowRect.x();

    // Dismissed by a click outside: closed, the summary cleared.
    view->popover().hide();
    EXPECT_EQ(popoverIndex(), std::nullopt);
    EXPECT_EQ(state->values().commitSummary, std::nullopt);
}

TEST_F(GitHistoryCardTest, TheShownPopoverIs320WideAndWrapsItsMessageAndRefsInside)
{
    CommitSummary rich = summary(2, 3, 1);
    // Forty times "word " is 200 characters; cutting the last space and adding a full stop keeps
    // it at 200. With no space at the end, the joined lines can be compared with the body exactly.
    rich.body = QStringLiteral("word ").repeated(40).left(199) + u'.';
    ASSERT_EQ(rich.body.size(), 200);
    rich.refs = {QStringLiteral("HEAD -> main"), QStringLiteral("origin/main"), QStringLiteral("origin/HEAD"),
                 QStringLiteral("tag: v1.2.3"), QStringLiteral("tag: release-candidate"),
                 QStringLiteral("refs/remotes/origin/a-branch-name-far-too-long-for-one-line-of-the-popover")};
    showCard([&](const QString &, const QString &) { return std::optional<CommitSummary>(rich); });
    setHistory({line("aaaaaaa111", today, "one")});
    view->hover().pointerEntered(0);
    ASSERT_TRUE(test::processEventsUntil([&] { return view->popover().isVisible(); }));
    settle();

    auto *content = qobject_cast<CommitPopover *>(view->popover().content());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->width(), CommitPopover::popoverWidth);
    // The frame is wider than its content by the arrow, which takes its room beside the content
    // instead of out of it.
    EXPECT_EQ(view->popover().width(), CommitPopover::popoverWidth + SidebarPopover::arrowLength);
    // The first pixel past the content area. QRect::right() is the last pixel inside a rectangle,
    // hence the + 1 in the comparisons with it.
    const int right = CommitPopover::popoverWidth - CommitPopover::inset;

    // The message wraps onto several lines inside the insets, and every line is shown.
    auto *body = content->findChild<SettingsLineLimitedText *>(QStringLiteral("commitBody"));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->geometry().left(), CommitPopover::inset);
    EXPECT_LE(body->geometry().right() + 1, right);
    const QStringList lines = body->displayedLines();
    EXPECT_GE(lines.size(), 3);
    // Joining the shown lines must give back the whole message, so a line cut short or dropped
    // would fail here.
    EXPECT_EQ(lines.join(u' ').simplified(), rich.body);
    // A label lower than its wrapped text needs would clip the last lines even though it lists
    // them as displayed.
    EXPECT_GE(body->height(), body->heightForWidth(body->width()));
    EXPECT_LE(content->findChild<QPushButton *>(QStringLiteral("copyCommitHashButton"))->geometry().bottom(),
              content->height());

    // The chips flow onto more than one line; only the one wider than the popover passes its edge.
    const QList<QLabel *> chips = content->findChildren<QLabel *>(QStringLiteral("commitRefChip"));
    ASSERT_EQ(chips.size(), rich.refs.size());
    // Collects the distinct top edges of the chips; their number is the number of lines the chips
    // take up.
    QSet<int> rows;
    for (QLabel *chip : chips) {
        const QRect frame(chip->mapTo(content, QPoint(0, 0)), chip->size());
        rows.insert(frame.top());
        EXPECT_GE(frame.left(), CommitPopover::inset) << chip->text().toStdString();
        if (chip->text() != rich.refs.last()) {
            EXPECT_LE(frame.right() + 1, right) << chip->text().toStdString();
        }
    }
    EXPECT_GE(rows.size(), 3);
    // The chip that is too wide must begin at the inset, at the start of a line, rather than
    // follow another chip.
    const QLabel *wide = chips.last();
    EXPECT_EQ(wide->mapTo(content, QPoint(0, 0)).x(), CommitPopover::inset);
}

TEST_F(GitHistoryCardTest, AnOpenPopoverFollowsItsCommitAndALoadForAnotherRepositoryIsDropped)
{
    // These two let the test stop a load halfway: called reports that the loader has been entered,
    // release holds it there. The loader waits while the test goes on processing events, so it
    // runs on another thread, which is why blocks is atomic.
    QSemaphore release;
    QSemaphore called;
    std::atomic<bool> blocks = false;
    showCard([&](const QString &hash, const QString &) {
        if (blocks) {
            called.release();
            release.acquire();
        }
        // Answers with the hash it was asked for, so the summary in the state tells which commit
        // was loaded.
        CommitSummary s = summary(1, 1, 0);
        s.fullHash = hash;
        return std::optional<CommitSummary>(s);
    });
    const QString a = line("aaaaaaa", today, "a");
    const QString b = line("bbbbbbb", today, "b");
    const QString c = line("ccccccc", today, "c");
    setHistory({a, b});
    view->hover().pointerEntered(1);
    ASSERT_TRUE(test::processEventsUntil([&] { return popoverIndex() == 1; }));

    // A new commit on top: the popover moves with its commit to the next row.
    setHistory({c, a, b});
    EXPECT_EQ(popoverIndex(), 2);
    EXPECT_EQ(state->values().commitSummary->fullHash, QStringLiteral("bbbbbbb"));
    // Its commit gone: closed, the summary cleared.
    setHistory({c, a});
    EXPECT_EQ(popoverIndex(), std::nullopt);
    EXPECT_EQ(state->values().commitSummary, std::nullopt);

    // A load whose repository lost the focus meanwhile is dropped.
    blocks = true;
    // The order matters: the loader must be inside its wait before the repository changes, and is
    // let go only afterwards. The lines stay the same, so row and hash still match and the root
    // alone shows that the load is out of date.
    view->hover().pointerEntered(0);
    // tryAcquire() does not block, so events keep running and the hover delay can pass.
    ASSERT_TRUE(test::processEventsUntil([&] { return called.tryAcquire(); }));
    setHistory({c, a}, QStringLiteral("/work/other"));
    release.release();
    // Looking at the state while the hover is still pending would prove nothing, as a summary
    // could yet arrive and open the popover.
    ASSERT_TRUE(test::processEventsUntil([&] { return !view->hover().isPending(); }));
    settle();
    EXPECT_EQ(popoverIndex(), std::nullopt);
    EXPECT_EQ(state->values().commitSummary, std::nullopt);
}

} // namespace
} // namespace qm
