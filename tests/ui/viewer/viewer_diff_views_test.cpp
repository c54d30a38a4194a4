/*
 * Shows the real diff, code, commit and changed-file widgets and reads back their rows, labels,
 * clipboard text and requested desktop actions. The fixture holds the search text that the views
 * follow and a recorder that stands in for the desktop, and it owns the view on screen. The git
 * tests add a temporary repository with one commit. Git results arrive through the event loop, so
 * a test has to wait for them before it reads a diff.
 */
#include "ui/viewer/diff_with_line_numbers.h"
#include "ui/viewer/numbered_text_view.h"
#include "ui/viewer/viewer_code_view.h"
#include "ui/viewer/viewer_commit_diff.h"
#include "ui/viewer/viewer_file_diff.h"
#include "ui/viewer/viewer_file_reader.h"
#include "ui/viewer/viewer_search_text.h"
#include "ui/viewer/viewer_segmented_picker.h"

#include "support/event_loop_wait.h"
#include "support/git_test_repository.h"
#include "support/test_files.h"
#include "ui/recording_desktop_actions.h"
#include "ui/view_grabs.h"

#include <QtCore/QDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Searches the whole tree below the parent, so comparing the list also checks how many labels
// there are. An empty list means that no label has the name.
QStringList labelTexts(const QWidget *parent, const QString &name)
{
    QStringList texts;
    for (const QLabel *label : parent->findChildren<QLabel *>(name))
        texts.append(label->text());
    return texts;
}

// Holds one view at a time. A test that shows a second one must first delete the old one and clear
// the pointer, as show() overwrites it without deleting. Views are given the recorder and the
// search text below, and TearDown deletes the view while those members still exist.
class DiffViewsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The picture needs a live widget, so it is taken before the delete. Both steps accept a
        // null pointer, which is what a test leaves when it deleted its last view itself.
        test::saveGrabIfFailed(shown, QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        delete shown;
    }

    // Points at the fixture's recorder, so a click that would copy or open something ends up in
    // actions.calls and can be compared.
    ViewerEnvironment environment()
    {
        ViewerEnvironment result;
        result.actions = &actions;
        return result;
    }

    // Hands the view over to the fixture and returns it with its own type, so that a test can
    // create, show and query it in one statement.
    template <typename View>
    View *show(View *view)
    {
        shown = view;
        view->resize(1180, 760);
        view->show();
        return view;
    }

    test::RecordingDesktopActions actions;
    ViewerSearchText searchText;
    // Owned by the fixture. Null until show() is called and after a test has deleted the view.
    QWidget *shown = nullptr;
    // Counts how often a view has asked to be closed, for the tests that pass a callback.
    int closed = 0;
};

TEST_F(DiffViewsTest, SearchHidesRowsKeepsTheirNumbersAndCopiesOnlyWhatShows)
{
    // Five rows: the header, alpha 1/1, -Beta with old 2, +beta two with new 2, and gamma 3/3. The
    // highest number is 3 on both sides, so both columns have the smallest width of 20.
    auto *diff = show(new DiffWithLineNumbers(QStringLiteral("@@ -1,3 +1,3 @@\n alpha\n-Beta\n+beta two\n gamma"),
                                              searchText));
    NumberedTextView *text = diff->textView();
    EXPECT_EQ(text->gutterLayout().columnWidths, (std::vector<int>{20, 20}));
    searchText.setText(QStringLiteral(" BETA "));
    EXPECT_EQ(text->visibleRowTexts(), QStringList({QStringLiteral("-Beta"), QStringLiteral("+beta two")}));
    // rows() still holds the hidden rows, so index 3 is the added line whatever the search hides,
    // and it keeps the number it had before.
    EXPECT_EQ(text->rows()[3].numbers[1], 2);

    // The selection runs across the hidden rows as well, so copying has to leave them out.
    text->selectAll();
    text->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("-Beta\n+beta two"));

    searchText.setText(QStringLiteral("zzz"));
    EXPECT_EQ(diff->noMatchesMessage(), QStringLiteral("No matches for \"zzz\""));
    // A query of spaces alone counts as no query: the message goes away and all five rows come
    // back.
    searchText.setText(QStringLiteral("   "));
    EXPECT_EQ(diff->noMatchesMessage(), QString());
    EXPECT_EQ(text->visibleRowTexts().size(), 5);
}

// Each row as its two numbers ("-" for none) and its text: "10 12| context".
QStringList numberedRows(const NumberedTextView *view)
{
    const auto number = [](const std::optional<qint64> &value) { return value ? QString::number(*value) : QStringLiteral("-"); };
    QStringList rows;
    for (const NumberedTextView::Row &row : view->rows())
        rows.append(number(row.numbers[0]) + u' ' + number(row.numbers[1]) + u'|' + row.text);
    return rows;
}

// Only lines a file has get numbers: not a commit's header and message, not the empty
// piece after a final line feed.
TEST_F(DiffViewsTest, NumbersGoToTheFilesLinesOnly)
{
    QString twelveLines;
    QStringList twelveRows;
    for (int line = 1; line <= 12; ++line) {
        twelveLines += QStringLiteral("line %1\n").arg(line);
        twelveRows.append(QStringLiteral("%1 -|line %1").arg(line));
    }
    const struct {
        const char *name;
        bool codeFile;
        QString text;
        QStringList rows;
    } cases[] = {
        {"commit",
         false,
         QStringLiteral("commit 3f2a9c1\nAuthor: A <a@example.com>\nDate:   Fri Mar 14 10:00:00 2025\n\n    Trim notes\n\n"
                        "diff --git a/n b/n\nindex 1..2 100644\n--- a/n\n+++ b/n\n@@ -1,2 +1 @@\n-one\n two\n"),
         {"- -|commit 3f2a9c1", "- -|Author: A <a@example.com>", "- -|Date:   Fri Mar 14 10:00:00 2025", "- -|",
          "- -|    Trim notes", "- -|", "- -|diff --git a/n b/n", "- -|index 1..2 100644", "- -|--- a/n", "- -|+++ b/n",
          "- -|@@ -1,2 +1 @@", "1 -|-one", "2 1| two"}},
        {"diff ending with a line feed",
         false,
         QStringLiteral("@@ -10,2 +12,2 @@\n context\n+added\n"),
         {"- -|@@ -10,2 +12,2 @@", "10 12| context", "- 13|+added"}},
        {"twelve-line file", true, twelveLines, twelveRows},
        {"file ending with an empty line", true, QStringLiteral("a\n\n"), {"1 -|a", "2 -|"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.codeFile)
            EXPECT_EQ(numberedRows(show(new ViewerCodeView(c.text, QStringLiteral("txt"), searchText))->textView()), c.rows);
        else
            EXPECT_EQ(numberedRows(show(new DiffWithLineNumbers(c.text, searchText))->textView()), c.rows);
        // Clears the pointer along with the delete, so that neither the next round nor TearDown
        // touches a deleted view.
        delete std::exchange(shown, nullptr);
    }
}

// Adds a repository whose single commit holds both files, so that a later write to one of them is
// an uncommitted change. It is created along with the fixture object, before SetUp writes to it.
class GitDiffViewsTest : public DiffViewsTest {
protected:
    void SetUp() override
    {
        repository.write(QStringLiteral("notes.md"), "one\ntwo\nthree\nfour\nfive\n");
        repository.write(QStringLiteral("src/a.c"), "int a;\n");
        repository.commitAll(QStringLiteral("Start"), {}, QStringLiteral("2025-03-14T10:00:00+00:00"));
        // Resolved once here, because the tests compare it with the root and the file paths that
        // the views report.
        root = QDir(repository.path()).canonicalPath();
    }

    test::GitTestRepository repository = test::GitTestRepository::create();
    QString root;
};

TEST_F(GitDiffViewsTest, CommitShowsItsCountsPatchAndCopiesItsHash)
{
    // Of five lines only the last one stays: four removed and none added. That is why the labels
    // below are "1 file" and "-4", with nothing for insertions.
    repository.write(QStringLiteral("notes.md"), "five\n");
    // Seven digits are the shortest hash that the line parser accepts.
    const QString hash = repository.commitAll(QStringLiteral("Trim notes"), {}, QStringLiteral("2025-03-15T10:00:00+00:00")).left(7);
    const QString line = QStringLiteral("* ") + hash + QStringLiteral(" 2025-03-15 Trim notes (HEAD -> main)");
    auto *commit = show(new ViewerCommitDiff(line, root, searchText, environment()));
    // Hash, date and message are read from the line itself, so they can be checked before git has
    // answered. The counts and the patch need the wait below.
    EXPECT_EQ(labelTexts(commit, QStringLiteral("commitHash")), QStringList{hash});
    EXPECT_EQ(labelTexts(commit, QStringLiteral("commitDate")), QStringList{QStringLiteral("2025-03-15")});
    EXPECT_EQ(labelTexts(commit, QStringLiteral("commitMessage")), QStringList{QStringLiteral("Trim notes (HEAD -> main)")});
    ASSERT_TRUE(test::processEventsUntil([&] { return commit->diffResult().has_value(); }));
    EXPECT_EQ(labelTexts(commit, QStringLiteral("commitStat")), QStringList({QStringLiteral("1 file"), QStringLiteral("-4")}));
    ASSERT_TRUE(commit->diffView());
    EXPECT_TRUE(commit->diffView()->textView()->visibleRowTexts().contains(QStringLiteral("-one")));

    commit->findChild<QPushButton *>(QStringLiteral("copyHash"))->click();
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("copy ") + hash});
}

TEST_F(GitDiffViewsTest, CommitWithoutHashOrRootSaysWhyNothingLoads)
{
    // With no hash in the line there is nothing to put into a header, so the status text stands
    // alone.
    auto *graphOnly = show(new ViewerCommitDiff(QStringLiteral("|/  "), root, searchText, environment()));
    EXPECT_EQ(labelTexts(graphOnly, QStringLiteral("commitStatus")), QStringList{QStringLiteral("No commit in this line.")});
    EXPECT_FALSE(graphOnly->findChild<QWidget *>(QStringLiteral("viewerHeader")));
    delete std::exchange(shown, nullptr);

    // This line can be read, so the header does appear, and only the patch is missing for want of
    // a repository. Neither case has anything to wait for.
    auto *noRoot = show(new ViewerCommitDiff(QStringLiteral("* 3f2a9c1 2025-03-14 Fix"), std::nullopt, searchText, environment()));
    EXPECT_EQ(labelTexts(noRoot, QStringLiteral("commitStatus")), QStringList{QStringLiteral("No repository for this commit.")});
    EXPECT_TRUE(noRoot->findChild<QWidget *>(QStringLiteral("viewerHeader")));
}

TEST_F(GitDiffViewsTest, ChangedFileShowsItsDiffOpensItsRealPathAndCloses)
{
    repository.write(QStringLiteral("src/a.c"), "int a;\nint b;\n");
    // The entry holds a path relative to the root, and the open action below must receive the two
    // joined together.
    const GitStatusEntry entry{QStringLiteral("src/a.c"), GitFileStatus::modified, QString()};
    auto *diff = show(new ViewerFileDiff(entry, root, searchText, [this] { ++closed; }, environment()));
    ASSERT_TRUE(test::processEventsUntil([&] { return diff->diffView() != nullptr; }));
    EXPECT_TRUE(diff->diffView()->textView()->visibleRowTexts().contains(QStringLiteral("+int b;")));
    EXPECT_FALSE(diff->findChild<QWidget *>(QStringLiteral("diffPreviewPicker"))); // .c has no preview
    EXPECT_EQ(labelTexts(diff, QStringLiteral("statusLabel")), QStringList{QStringLiteral("Modified")});

    diff->findChild<QPushButton *>(QStringLiteral("openInDefaultApplication"))->click();
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("open ") + root + QStringLiteral("/src/a.c")});
    // The callback runs once, after an open that worked. The next test covers the opposite case.
    EXPECT_EQ(closed, 1);
}

TEST_F(GitDiffViewsTest, AnOpenThatFailsStaysOpenAndSaysWhy)
{
    repository.write(QStringLiteral("src/a.c"), "int a;\nint b;\n");
    const GitStatusEntry entry{QStringLiteral("src/a.c"), GitFileStatus::modified, QString()};
    auto *diff = show(new ViewerFileDiff(entry, root, searchText, [this] { ++closed; }, environment()));
    // Has to be set before the click, because the view asks the recorder to open the file during
    // it. With the root known from the start, the button is there before the diff has loaded.
    actions.openFailure = QStringLiteral("Could not open a.c: xdg-open is not installed.");
    diff->findChild<QPushButton *>(QStringLiteral("openInDefaultApplication"))->click();
    EXPECT_EQ(closed, 0);
    auto *line = diff->findChild<QLabel *>(QStringLiteral("openFailure"));
    ASSERT_TRUE(line);
    // A label is visible only if its parents are shown too, so this also depends on show().
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), *actions.openFailure);
}

TEST_F(GitDiffViewsTest, DeletedFilesOnlySaySoAndUntrackedTextPreviewsItself)
{
    // The status alone decides here: notes.md is still on disk, yet the view offers neither to
    // open nor to preview it.
    const GitStatusEntry deleted{QStringLiteral("notes.md"), GitFileStatus::deleted, QString()};
    auto *gone = show(new ViewerFileDiff(deleted, root, searchText, {}, environment()));
    ASSERT_TRUE(test::processEventsUntil([&] { return gone->diffView() != nullptr; }));
    EXPECT_EQ(gone->diffView()->textView()->visibleRowTexts(), QStringList{QStringLiteral("(file deleted)")});
    EXPECT_FALSE(gone->findChild<QWidget *>(QStringLiteral("openInDefaultApplication")));
    EXPECT_FALSE(gone->findChild<QWidget *>(QStringLiteral("diffPreviewPicker")));
    delete std::exchange(shown, nullptr);

    repository.write(QStringLiteral("todo list.md"), "# Todo\n");
    // Git puts quotes around a path with a space in it. The entry keeps them, and the view has to
    // remove them to find the file.
    const GitStatusEntry untracked{QStringLiteral("\"todo list.md\""), GitFileStatus::untracked, QString()};
    auto *fresh = show(new ViewerFileDiff(untracked, root, searchText, {}, environment()));
    // The reader can exist before its text has been read, so the wait asks for both.
    ASSERT_TRUE(test::processEventsUntil([&] { return fresh->previewReader() && fresh->previewReader()->content(); }));
    EXPECT_TRUE(fresh->showPreview());
    EXPECT_EQ(fresh->previewReader()->filePath(), root + QStringLiteral("/todo list.md"));
    // The second segment is the preview, and an untracked text file starts on it. The reader
    // inside has no search field of its own.
    EXPECT_TRUE(fresh->findChild<ViewerSegmentedPicker *>(QStringLiteral("diffPreviewPicker"))->second());
    EXPECT_FALSE(fresh->previewReader()->findChild<QWidget *>(QStringLiteral("viewerSearchField")));
    delete std::exchange(shown, nullptr);

    const GitStatusEntry noRoot{QStringLiteral("src/a.c"), GitFileStatus::modified, QString()};
    // With neither a root nor a folder there is nothing to look up, so the message is there
    // without any wait.
    auto *rootless = show(new ViewerFileDiff(noRoot, std::nullopt, searchText, {}, environment()));
    ASSERT_TRUE(rootless->diffView());
    EXPECT_EQ(rootless->diffView()->textView()->visibleRowTexts(), QStringList{QStringLiteral("(no git root)")});
    EXPECT_FALSE(rootless->findChild<QWidget *>(QStringLiteral("openInDefaultApplication")));
}

TEST_F(GitDiffViewsTest, AFolderInsteadOfARootFindsItsRepositoryWhileLoading)
{
    repository.write(QStringLiteral("src/a.c"), "int a;\nint b;\n");
    const GitStatusEntry entry{QStringLiteral("src/a.c"), GitFileStatus::modified, QString()};
    // The last argument is a folder to search from, here one inside the repository. The root is
    // empty until the lookup is done, so gitRoot() is read after the wait.
    auto *diff = show(new ViewerFileDiff(entry, std::nullopt, searchText, [this] { ++closed; }, environment(), nullptr,
                                         root + QStringLiteral("/src")));
    ASSERT_TRUE(test::processEventsUntil([&] { return diff->diffView() != nullptr; }));
    EXPECT_EQ(diff->gitRoot(), root);
    EXPECT_TRUE(diff->diffView()->textView()->visibleRowTexts().contains(QStringLiteral("+int b;")));
    // The file's actions come with the repository.
    diff->findChild<QPushButton *>(QStringLiteral("openInDefaultApplication"))->click();
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("open ") + root + QStringLiteral("/src/a.c")});
    delete std::exchange(shown, nullptr);

    // A folder outside every repository: no root, as without one.
    const QString outside = test::makeTempFolder(QStringLiteral("outside"));
    // Here a lookup does take place, so even the answer that there is no root has to be waited
    // for.
    auto *lost = show(new ViewerFileDiff(entry, std::nullopt, searchText, {}, environment(), nullptr, outside));
    ASSERT_TRUE(test::processEventsUntil([&] { return lost->diffView() != nullptr; }));
    EXPECT_EQ(lost->gitRoot(), std::nullopt);
    EXPECT_EQ(lost->diffView()->textView()->visibleRowTexts(), QStringList{QStringLiteral("(no git root)")});
    EXPECT_FALSE(lost->findChild<QWidget *>(QStringLiteral("openInDefaultApplication")));
}

TEST(ViewerFileDiffRules, PreviewableTypesIgnoreCase)
{
    EXPECT_TRUE(ViewerFileDiff::isPreviewable(QStringLiteral("docs/READ.MD")));
    // Quoted names and renames are accepted as git writes them, so the closing quote must not end
    // up in the file type.
    EXPECT_TRUE(ViewerFileDiff::isPreviewable(QStringLiteral("\"old.txt\" -> \"new.yml\"")));
    EXPECT_FALSE(ViewerFileDiff::isPreviewable(QStringLiteral("Makefile")));
    EXPECT_FALSE(ViewerFileDiff::isPreviewable(QStringLiteral("run.sh")));
}

} // namespace
} // namespace qm
