/*
 * Drives a real viewer window through ViewerWindowController and checks what its user would see:
 * title and size, filtered rows, rendered Markdown, scrolling, zoom and focus. The tests show a
 * ViewerContent, find child widgets by object name, then click, send events or emit link signals.
 * A file's text may arrive after show returns, so showFile runs the event loop until the reader
 * has it. Opening and copying end up in RecordingDesktopActions, whose calls are compared as
 * strings. Closed windows go away by deferred deletion, which the tests flush by hand before
 * asking for the window again.
 */
#include "ui/menus/app_foregrounding.h"
#include "ui/focus_rings.h"
#include "ui/theme/font_size.h"
#include "ui/theme/theme_manager.h"
#include "ui/viewer/markdown_code_block.h"
#include "ui/viewer/markdown_text_browser.h"
#include "ui/viewer/numbered_text_view.h"
#include "ui/viewer/viewer_code_view.h"
#include "ui/viewer/viewer_file_reader.h"
#include "ui/viewer/viewer_markdown_view.h"
#include "ui/viewer/viewer_root_view.h"
#include "ui/viewer/viewer_search_field.h"
#include "ui/viewer/viewer_search_text.h"
#include "ui/viewer/viewer_segmented_picker.h"
#include "ui/viewer/viewer_window_controller.h"

#include "ui/recording_desktop_actions.h"
#include "support/event_loop_wait.h"
#include "support/test_files.h"
#include "ui/view_grabs.h"

#include <QtCore/QDir>
#include <QtGui/QClipboard>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtGui/QTextBlock>

#include <gtest/gtest.h>

namespace qm {
namespace {

class ViewerWindowTest : public ::testing::Test {
protected:
    // The members are still alive here, so a failed test can save a picture of its window before
    // the controller is destroyed.
    void TearDown() override
    {
        test::saveGrabIfFailed(controller.window(), QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    // Searches the current window anew on each call, since showing other content swaps the widgets
    // inside it. Returns null when there is no window or no child of that type and name.
    template <typename T>
    T *find(const QString &name) const
    {
        return controller.window() ? controller.window()->findChild<T *>(name) : nullptr;
    }

    ViewerFileReader *reader() const { return find<ViewerFileReader>(QStringLiteral("viewerFileReader")); }

    // Shows a file and waits until its text is read.
    ViewerFileReader *showFile(const QString &path, const std::optional<QString> &query = std::nullopt)
    {
        controller.show(ViewerContent::codeFile(path, QFileInfo(path).fileName(), query));
        // A timeout here is recorded as a failure but doesn't stop the caller, so a test that goes
        // on to use the returned pointer should assert on it first.
        EXPECT_TRUE(test::processEventsUntil([&] { return reader() && reader()->content(); }));
        return reader();
    }

    // Declared before the controller, which is built on it and so must be destroyed first.
    test::RecordingDesktopActions actions;
    ViewerWindowController controller{actions};
};

TEST_F(ViewerWindowTest, NewWindowsAreSizedForTheirContentAndVisibleOnesAreReused)
{
    const QString file = test::makeTempFolder(QStringLiteral("w")) + QStringLiteral("/a.txt");
    test::writeFile(file, "a\n");
    controller.show(ViewerContent::codeFile(file, QStringLiteral("a.txt")));
    QWidget *first = controller.window();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(900, 620));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("a.txt"));
    EXPECT_EQ(first->minimumSize(), QSize(400, 300));
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(first->isVisible());

    // A visible window is retitled in place and keeps its size.
    controller.show(ViewerContent::gitCommitDiff(QStringLiteral("* 3f2a9c1 2025-03-14 Fix"), std::nullopt));
    EXPECT_EQ(controller.window(), first);
    EXPECT_EQ(first->size(), QSize(900, 620));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Commit"));
    // The replaced root view may still be a child until the event loop deletes it, so the count
    // can need some events to settle at one.
    test::processEventsUntil([&] { return first->findChildren<ViewerRootView *>().size() == 1; });
    EXPECT_EQ(first->findChildren<ViewerRootView *>().size(), 1);

    // A closed window is not reused; the new one is sized for the diff.
    first->close();
    // Closing leaves the deletion to a posted event; sending the deferred-delete events carries it
    // out now, as the test doesn't return to an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.window(), nullptr);
    const GitStatusEntry entry{QStringLiteral("src/main.swift"), GitFileStatus::modified, QString()};
    controller.show(ViewerContent::gitFileDiff(entry, std::nullopt));
    ASSERT_TRUE(controller.window());
    EXPECT_EQ(controller.window()->size(), QSize(1180, 760));
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("src/main.swift"));

    // Nor is a minimised one.
    QPointer<QWidget> minimised = controller.window();
    minimised->showMinimized();
    controller.show(ViewerContent::gitCommitDiff(QStringLiteral("* 3f2a9c1 2025-03-14 Fix"), std::nullopt));
    // The QPointer turns null if the old window is deleted, so the comparison never uses a
    // dangling pointer.
    EXPECT_NE(controller.window(), minimised.data());
    // The same commit kept 900 by 620 above, where it went into a visible window; a new window
    // takes the diff size.
    EXPECT_EQ(controller.window()->size(), QSize(1180, 760));
}

// The main menu's pass runs for the viewer as for the shell's windows, so the window
// carries the main menu and its shortcuts.
TEST_F(ViewerWindowTest, ComesForwardThroughTheShellWithTheMainMenu)
{
    QList<QWidget *> passes;
    AppForegrounding::setMenuCustomizationPass([&passes](QWidget *window) { passes.append(window); });
    controller.show(ViewerContent::gitCommitDiff(QStringLiteral("* 3f2a9c1 2025-03-14 Fix"), std::nullopt));
    controller.show(ViewerContent::gitCommitDiff(QStringLiteral("* 4e5f6a7 2025-03-15 Next"), std::nullopt));
    // The pass is process-wide and captures the local list by reference, so it is cleared before
    // the list goes out of scope.
    AppForegrounding::setMenuCustomizationPass({});
    // Two shows in one window give two passes over the same pointer: reuse runs the pass again.
    EXPECT_EQ(passes, QList<QWidget *>({controller.window(), controller.window()}));
    EXPECT_TRUE(qobject_cast<QMainWindow *>(controller.window()));
}

TEST_F(ViewerWindowTest, OnlyAFileBringsAnInitialSearchText)
{
    const QString file = test::makeTempFolder(QStringLiteral("s")) + QStringLiteral("/a.txt");
    test::writeFile(file, "alpha\nbeta\n");
    showFile(file, QStringLiteral("bet"));
    EXPECT_EQ(find<ViewerSearchField>(QStringLiteral("viewerSearchField"))->text(), QStringLiteral("bet"));
    EXPECT_EQ(reader()->codeView()->textView()->visibleRowTexts(), QStringList{QStringLiteral("beta")});

    // Showing a commit in the same window must not carry over the file's "bet".
    controller.show(ViewerContent::gitCommitDiff(QStringLiteral("* 3f2a9c1 2025-03-14 Fix"), QStringLiteral("/nowhere")));
    EXPECT_EQ(controller.rootView()->searchText().text(), QString());
}

TEST_F(ViewerWindowTest, OpenInDefaultApplicationOpensTheFileAndClosesTheWindow)
{
    const QString file = test::makeTempFolder(QStringLiteral("o")) + QStringLiteral("/notes.txt");
    test::writeFile(file, "n\n");
    showFile(file);
    find<QPushButton>(QStringLiteral("openInDefaultApplication"))->click();
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("open ") + file});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.window(), nullptr);

    controller.show(ViewerContent::codeFile(file, QStringLiteral("notes.txt")));
    EXPECT_EQ(controller.window()->size(), QSize(900, 620));
}

// The window stays when nothing could open the file, and says why.
TEST_F(ViewerWindowTest, AnOpenThatFailsKeepsTheWindowAndSaysWhy)
{
    const QString file = test::makeTempFolder(QStringLiteral("f")) + QStringLiteral("/logo.xyz");
    test::writeFile(file, "x\n");
    showFile(file);
    auto *line = find<QLabel>(QStringLiteral("openFailure"));
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->isVisible());
    actions.openFailure = QStringLiteral("Could not open logo.xyz: no application is set up for this type of file.");
    find<QPushButton>(QStringLiteral("openInDefaultApplication"))->click();
    // Flushes pending deletions, so a window that had been closed by mistake would be gone before
    // the checks below. The label pointer stays usable because the window survives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(controller.window());
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), *actions.openFailure);

    // A later open that works closes the window as usual.
    actions.openFailure.reset();
    find<QPushButton>(QStringLiteral("openInDefaultApplication"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.window(), nullptr);
}

TEST_F(ViewerWindowTest, CodeFilesShowTheirFirstTwoThousandLinesAndSayWhenNothingMatches)
{
    // 500 lines more than are shown, so the cut and a match beyond it can both be checked.
    QByteArray text;
    for (int line = 1; line <= 2500; ++line)
        text += "line " + QByteArray::number(line) + '\n';
    const QString file = test::makeTempFolder(QStringLiteral("c")) + QStringLiteral("/long.log");
    test::writeFile(file, text);
    ViewerFileReader *view = showFile(file);
    ASSERT_TRUE(view && view->codeView());
    NumberedTextView *lines = view->codeView()->textView();
    // The 2,000 lines, then an unnumbered note that there are more.
    ASSERT_EQ(lines->rows().size(), 2001u);
    EXPECT_EQ(lines->rows().front().numbers[0], 1);
    EXPECT_EQ(lines->rows()[1999].numbers[0], 2000);
    EXPECT_EQ(lines->rows()[1999].text, QStringLiteral("line 2000"));
    EXPECT_EQ(lines->rows().back().text, QStringLiteral("Showing first 2,000 lines."));
    EXPECT_FALSE(lines->rows().back().numbers[0]);
    EXPECT_EQ(lines->gutterLayout().columnWidths, std::vector<int>{36});
    // The mode picker and the copy button come with rendered Markdown, and a .log file is shown as
    // code.
    EXPECT_FALSE(find<QWidget>(QStringLiteral("markdownModePicker")));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("copyFile")));

    // Blanks around the query are dropped before matching and in the message.
    controller.rootView()->searchText().setText(QStringLiteral("  zzz "));
    EXPECT_EQ(view->codeView()->noMatchesMessage(), QStringLiteral("No matches for \"zzz\""));
    controller.rootView()->searchText().setText(QStringLiteral("line 250"));
    EXPECT_EQ(lines->visibleRowTexts(), QStringList({QStringLiteral("line 250"), QStringLiteral("line 2500")}));
    EXPECT_EQ(lines->rows().back().numbers[0], 2);
}

// At a large text size four-digit numbers keep their room before the text.
TEST_F(ViewerWindowTest, LineNumbersFitTheirColumnAtALargeTextSize)
{
    // The theme is shared by the whole process, so the old size is kept and put back before the
    // final checks, where a failing ASSERT would leave the test early.
    ThemeManager &theme = ThemeManager::shared();
    const double size = theme.settings().fontSize;
    theme.setFontSize(20);
    QByteArray text;
    for (int line = 1; line <= 2500; ++line)
        text += "line " + QByteArray::number(line) + '\n';
    const QString file = test::makeTempFolder(QStringLiteral("l")) + QStringLiteral("/long.txt");
    test::writeFile(file, text);
    ViewerFileReader *view = showFile(file);
    ASSERT_TRUE(view && view->codeView());
    NumberedTextView *lines = view->codeView()->textView();

    // Digits can differ in width, so several four-digit numbers are measured and the widest one
    // has to fit.
    const QFontMetricsF metrics(lines->numberFont());
    double widest = 0;
    for (const QString &number : {QStringLiteral("1000"), QStringLiteral("1888"), QStringLiteral("2000")})
        widest = std::max(widest, metrics.horizontalAdvance(number));
    const NumberedTextView::GutterLayout gutter = lines->gutterLayout();
    theme.setFontSize(size);
    // Guards the test itself: if the digits fitted into 36, the column's width in the test above,
    // the next check could pass without any widening.
    ASSERT_GT(widest, 36) << "the text size makes the digits wider than the column counts with";
    EXPECT_GE(gutter.columnWidths.front(), widest);
    EXPECT_EQ(gutter.leading, 14);
}

// Ctrl+wheel zooms the code in its own fixed-width family, and its line numbers by the
// same step; the zoom stays while a search rebuilds the rows.
TEST_F(ViewerWindowTest, CtrlWheelZoomsTheCodeInItsOwnFontAndItsLineNumbersWithIt)
{
    const QString file = test::makeTempFolder(QStringLiteral("z")) + QStringLiteral("/zoom.py");
    test::writeFile(file, "def parse():\n    return 42\n");
    ViewerFileReader *view = showFile(file);
    ASSERT_TRUE(view && view->codeView());
    NumberedTextView *lines = view->codeView()->textView();
    const QFont text = lines->document()->defaultFont();
    const QFont numbers = lines->numberFont();
    // QFontInfo tells the family in actual use, where QFont would repeat the requested one even if
    // it were missing.
    ASSERT_EQ(QFontInfo(text).family(), QStringLiteral("JetBrains Mono"));
    const auto wheel = [&](int notches, Qt::KeyboardModifiers modifiers) {
        const QPointF at(lines->viewport()->rect().center());
        // Qt counts wheel turns in eighths of a degree, so 120 is one notch of a common mouse. The
        // event goes to the viewport, where a scroll area receives its wheel input.
        QWheelEvent event(at, lines->viewport()->mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(lines->viewport(), &event);
    };

    wheel(1, Qt::ControlModifier);
    const QFont larger = lines->document()->defaultFont();
    EXPECT_EQ(QFontInfo(larger).family(), QFontInfo(text).family());
    const double step = fontSize(larger) - fontSize(text);
    EXPECT_GT(step, 0);
    // Text and numbers may start at different sizes, so the growth is compared and not the size
    // itself.
    EXPECT_DOUBLE_EQ(fontSize(lines->numberFont()) - fontSize(numbers), step);
    EXPECT_EQ(QFontInfo(lines->numberFont()).family(), QFontInfo(numbers).family());

    controller.rootView()->searchText().setText(QStringLiteral("return"));
    EXPECT_DOUBLE_EQ(fontSize(lines->document()->defaultFont()), fontSize(larger));

    // A plain wheel scrolls; Ctrl+wheel down undoes the zoom.
    wheel(1, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(fontSize(lines->document()->defaultFont()), fontSize(larger));
    wheel(-1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(fontSize(lines->document()->defaultFont()), fontSize(text));
    EXPECT_DOUBLE_EQ(fontSize(lines->numberFont()), fontSize(numbers));
}

TEST_F(ViewerWindowTest, MarkdownRendersOrShowsRawAndCopiesTheWholeFile)
{
    const QString folder = test::makeTempFolder(QStringLiteral("m"));
    const QString text = QStringLiteral("# Title\nSome *text* with [a link](https://example.com).\n```sh\nmake test\n```\n- item\n");
    // The extension is matched without regard to case, so .MD is Markdown, while .markdown,
    // written next, is shown as code.
    test::writeFile(folder + QStringLiteral("/README.MD"), text.toUtf8());
    test::writeFile(folder + QStringLiteral("/notes.markdown"), text.toUtf8());

    ViewerFileReader *view = showFile(folder + QStringLiteral("/README.MD"), QStringLiteral("title"));
    ASSERT_TRUE(view && view->markdownView());
    ViewerMarkdownView *markdown = view->markdownView();
    // The query matches without regard to case. The filter works on source lines, so its text
    // keeps the # that rendering takes away.
    EXPECT_EQ(markdown->filteredText(), QStringLiteral("# Title"));
    EXPECT_EQ(markdown->renderedView()->toPlainText(), QStringLiteral("Title"));

    find<QPushButton>(QStringLiteral("copyFile"))->click();
    // Copying takes the whole file although the search shows one line.
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("copy ") + text});

    controller.rootView()->searchText().setText(QString());
    EXPECT_TRUE(markdown->renderedView()->toPlainText().contains(QStringLiteral("sh\tCopy")));
    actions.calls.clear();
    // Emits the browser's signal directly, so no click position has to be found. The number in
    // each address is the index of the link or code block: link 0 opens its real target, and block
    // 0 copies its code without the fences or the last line end.
    emit markdown->renderedView()->anchorClicked(QUrl(QStringLiteral("qm-link:0")));
    emit markdown->renderedView()->anchorClicked(QUrl(QStringLiteral("qm-copy:0")));
    EXPECT_EQ(actions.calls, QStringList({QStringLiteral("web https://example.com"), QStringLiteral("copy make test")}));

    find<ViewerSegmentedPicker>(QStringLiteral("markdownModePicker"))->button(1)->click();
    EXPECT_TRUE(markdown->showRaw());
    EXPECT_EQ(markdown->rawView()->toPlainText(), text);

    view = showFile(folder + QStringLiteral("/notes.markdown"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->codeView());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("copyFile")));
}

// A code line or table row wider than the window: only the code block scrolls sideways,
// the rest of the document keeps the window's width.
TEST_F(ViewerWindowTest, OnlyAWideCodeBlockScrollsSideways)
{
    const QString wide = QStringLiteral("x").repeated(600);
    const QString text = QStringLiteral("# Wide\nBefore.\n```\nshort\nlet %1 = 1\n```\n| %1 | b |\nAfter.\n").arg(wide);
    const QString file = test::makeTempFolder(QStringLiteral("wide-md")) + QStringLiteral("/WIDE.md");
    test::writeFile(file, text.toUtf8());
    ViewerFileReader *view = showFile(file);
    ASSERT_TRUE(view && view->markdownView());
    MarkdownTextBrowser *rendered = view->markdownView()->renderedView();
    QCoreApplication::processEvents();
    EXPECT_EQ(rendered->horizontalScrollBar()->maximum(), 0) << "the document never scrolls sideways as a whole";

    // The table row wraps within the window.
    QTextBlock row = rendered->document()->begin();
    // The rendered row still starts with a bar, which makes it findable as a text block.
    while (row.isValid() && !row.text().startsWith(u'|'))
        row = row.next();
    ASSERT_TRUE(row.isValid());
    EXPECT_GT(row.layout()->lineCount(), 1);

    // The code block keeps its lines whole and moves them sideways on its own.
    MarkdownCodeBlock *code = MarkdownCodeBlock::of(rendered->document());
    ASSERT_TRUE(code);
    EXPECT_GT(code->maximumOffset(0), 1000);
    // The bar track is in document coordinates and mouse events are in viewport coordinates;
    // subtracting the scroll position converts between them.
    const QPointF scrolled(rendered->horizontalScrollBar()->value(), rendered->verticalScrollBar()->value());
    const QRectF track = code->barTrack(0);
    ASSERT_FALSE(track.isEmpty());
    // 20 pixels above the bar's centre is a point over the code lines, not on the bar.
    const QPoint inBlock = (track.center() - QPointF(0, 20) - scrolled).toPoint();
    // A negative horizontal turn moves the view to the right, which raises the block's offset from
    // 0.
    QWheelEvent sideways(inBlock, rendered->viewport()->mapToGlobal(inBlock), {}, QPoint(-120, 0), Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(rendered->viewport(), &sideways);
    EXPECT_GT(code->offset(0), 0);
    EXPECT_EQ(rendered->horizontalScrollBar()->value(), 0);
    EXPECT_FALSE(rendered->scrollCodeBlockAt(QPoint(40, 5), 100)) << "the heading is no code block";

    // Dragging the bar to its end shows the lines' end.
    const QPoint onBar = (track.center() - scrolled).toPoint();
    QTest::mousePress(rendered->viewport(), Qt::LeftButton, {}, onBar);
    // Starting at the centre, a move by the full track width goes well past the end, so the offset
    // has to stop at its maximum.
    QTest::mouseMove(rendered->viewport(), onBar + QPoint(int(track.width()), 0));
    QTest::mouseRelease(rendered->viewport(), Qt::LeftButton, {}, onBar + QPoint(int(track.width()), 0));
    EXPECT_EQ(code->offset(0), code->maximumOffset(0));

    // A narrower window narrows the block, not the document.
    const double before = code->maximumOffset(0);
    // From 900 down to 500 wide, less of the line fits, so there is more left to scroll.
    controller.window()->resize(500, 620);
    QCoreApplication::processEvents();
    rendered->viewport()->repaint();
    EXPECT_EQ(rendered->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(code->maximumOffset(0), before);

    // A copied selection holds the code as written.
    rendered->selectAll();
    rendered->copy();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("short\nlet %1 = 1").arg(wide))) << copied.left(80).toStdString();
    // Qt marks embedded objects in a document with this character; one in the copy would mean that
    // a placeholder was copied in place of text.
    EXPECT_FALSE(copied.contains(QChar::ObjectReplacementCharacter));
}

// A long file shows its beginning at once; the rest is written in later steps.
TEST_F(ViewerWindowTest, LongMarkdownIsWrittenInSteps)
{
    QByteArray text;
    for (int line = 1; line <= 3000; ++line)
        text += "- item " + QByteArray::number(line) + '\n';
    const QString file = test::makeTempFolder(QStringLiteral("long-md")) + QStringLiteral("/LONG.md");
    test::writeFile(file, text);
    ViewerFileReader *view = showFile(file);
    ASSERT_TRUE(view && view->markdownView());
    ViewerMarkdownView *markdown = view->markdownView();
    // showFile returns once the file is read, which is before the last items are written.
    EXPECT_TRUE(markdown->isRendering());
    MarkdownTextBrowser *rendered = markdown->renderedView();
    EXPECT_FALSE(rendered->toPlainText().contains(QStringLiteral("item 3000")));
    // The reader keeps the place he scrolled to when the whole text takes over.
    rendered->verticalScrollBar()->setValue(1000);
    const QString topLine = rendered->cursorForPosition(QPoint(0, 0)).block().text();
    ASSERT_TRUE(test::processEventsUntil([&] { return !markdown->isRendering(); }));
    EXPECT_TRUE(rendered->toPlainText().endsWith(QStringLiteral("item 3000\n")));
    // The scroll value alone could match while the text above had changed height, so the line at
    // the top is compared too.
    EXPECT_EQ(rendered->verticalScrollBar()->value(), 1000);
    EXPECT_EQ(rendered->cursorForPosition(QPoint(0, 0)).block().text(), topLine);

    // A search renders its own lines; clearing it brings the whole text back.
    controller.rootView()->searchText().setText(QStringLiteral("item 2999"));
    EXPECT_EQ(markdown->renderedView()->toPlainText(), QStringLiteral("•\titem 2999"));
    controller.rootView()->searchText().setText(QString());
    // No events are processed after the field is cleared, so the whole text has to be back at once
    // and not in steps.
    EXPECT_TRUE(markdown->renderedView()->toPlainText().endsWith(QStringLiteral("item 3000\n")));
}

TEST_F(ViewerWindowTest, MarkdownLinksOpenOnlyFilesOfTheFocusedProjectInTheViewer)
{
    const QString project = QDir(test::makeTempFolder(QStringLiteral("project"))).canonicalPath();
    // Links are numbered in text order: the guide is 0 and the one that climbs out of the project
    // is 1.
    test::writeFile(project + QStringLiteral("/README.md"), "[guide](docs/guide.txt) [away](../../etc/passwd)\n");
    test::writeFile(project + QStringLiteral("/docs/guide.txt"), "guide\n");
    controller.setFocusedProjectPathProvider([project] { return project; });
    ViewerFileReader *view = showFile(project + QStringLiteral("/README.md"));
    ASSERT_TRUE(view && view->markdownView());
    QTextBrowser *rendered = view->markdownView()->renderedView();

    // A target outside the project is ignored: the title stays, and the empty call list at the end
    // shows that the desktop wasn't asked to open it either.
    emit rendered->anchorClicked(QUrl(QStringLiteral("qm-link:1")));
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("README.md"));
    emit rendered->anchorClicked(QUrl(QStringLiteral("qm-link:0")));
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("guide.txt"));
    EXPECT_TRUE(test::processEventsUntil([&] { return reader() && reader()->content() == QStringLiteral("guide\n"); }));
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST_F(ViewerWindowTest, AClickGivesNoButtonTheFocusAndTheSearchFieldKeepsIt)
{
    const QString folder = test::makeTempFolder(QStringLiteral("focus"));
    test::writeFile(folder + QStringLiteral("/README.md"), "# Title\n```sh\nmake\n```\n");
    test::writeFile(folder + QStringLiteral("/a.txt"), "a\n");
    // Markdown and plain files bring different controls, so both are checked; the helpers return
    // lists of text, which a failure then prints.
    for (const QString &file : {QStringLiteral("README.md"), QStringLiteral("a.txt")}) {
        ASSERT_TRUE(showFile(folder + u'/' + file));
        EXPECT_EQ(test::controlsTakingFocusOnClick(controller.window()), QStringList()) << file.toStdString();
        EXPECT_EQ(test::textFieldsWithoutFocus(controller.window()), QStringList()) << file.toStdString();
    }
    controller.show(ViewerContent::gitCommitDiff(QStringLiteral("* 3f2a9c1 2025-03-14 Fix"), std::nullopt));
    QCoreApplication::processEvents();
    EXPECT_EQ(test::controlsTakingFocusOnClick(controller.window()), QStringList());
    // A changed file: its open button and its Diff/Preview picker.
    controller.show(ViewerContent::gitFileDiff({QStringLiteral("README.md"), GitFileStatus::modified, QString()}, folder));
    QCoreApplication::processEvents();
    ASSERT_TRUE(find<QWidget>(QStringLiteral("diffPreviewPicker")));
    ASSERT_TRUE(find<QWidget>(QStringLiteral("openInDefaultApplication")));
    EXPECT_EQ(test::controlsTakingFocusOnClick(controller.window()), QStringList());
    EXPECT_EQ(test::textFieldsWithoutFocus(controller.window()), QStringList());
}

} // namespace
} // namespace qm
