/*
 * Checks the file tree in two layers: the plain functions that choose rows, types, symbols, menus
 * and heights, and the card that uses them. In the card tests a tmux poll carries a tree into the
 * store and the card draws it from there; a click then shows up as an expanded folder in the
 * store, as content in `viewed`, or as a call recorded in `actions`. A tree is a flat list in
 * which a folder comes right before its contents, with the depth stored in each entry. Each step
 * that changes something has to be followed by settle() before the card is read, which the helpers
 * do themselves.
 */
#include "ui/modules/module_card_test.h"
#include "ui/opened_menu.h"

#include "models/viewer_content.h"
#include "store/module_layout_state.h"
#include "store/tmux_project_state.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/symbol_icon.h"
#include "ui/modules/project/file_tree_list_model.h"
#include "ui/modules/project/file_tree_list_view.h"
#include "ui/modules/project/file_tree_model.h"
#include "ui/modules/project/file_tree_module.h"
#include "ui/recording_desktop_actions.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace qm {
namespace {

using M = SidebarModuleID;

// The name is the last segment of the path: "src/app" gives "app", and a path without a slash
// gives itself. The depth is not worked out from the path, so the caller must keep the two in
// step.
FileTreeEntry dir(const QString &path, qint64 depth)
{
    return {path, path.section(u'/', -1), depth, true};
}
// Built like dir(), but with the directory flag off.
FileTreeEntry file(const QString &path, qint64 depth)
{
    return {path, path.section(u'/', -1), depth, false};
}

// The order matters: main.c follows the folder it lies in, and README.md, back at depth 0, is the
// last entry. A test below drops README.md by cutting off the last element.
const QList<FileTreeEntry> smallTree{dir(QStringLiteral("src"), 0), dir(QStringLiteral("src/app"), 1),
                                     file(QStringLiteral("src/app/main.c"), 2), file(QStringLiteral("README.md"), 0)};

// With each file at depth 0, no folder can hide one, so the number of rows equals `count`. The
// tests use this to get just below and onto the limit of 2500.
QList<FileTreeEntry> flatTree(int count)
{
    QList<FileTreeEntry> tree;
    for (int i = 0; i < count; ++i)
        tree.append(file(QStringLiteral("file%1.txt").arg(i), 0));
    return tree;
}

// Gives relative paths and not bare file names, so that entries with the same name in different
// folders stay apart.
QStringList names(const QList<FileTreeEntry> &entries)
{
    QStringList result;
    for (const FileTreeEntry &entry : entries)
        result.append(entry.relativePath);
    return result;
}

TEST(FileTreeModel, ACollapsedDirectoryHidesEverythingBelowItAndKeepsTheExpansionOfItsChildren)
{
    struct Case {
        QSet<QString> expanded;
        QStringList rows;
    };
    // An entry shows only if each folder above it is expanded. With src alone open, src/app
    // appears but main.c does not, which makes three rows; with both open, the whole tree of four
    // is listed.
    const Case cases[] = {
        {{}, {QStringLiteral("src"), QStringLiteral("README.md")}},
        {{QStringLiteral("src")}, {QStringLiteral("src"), QStringLiteral("src/app"), QStringLiteral("README.md")}},
        {{QStringLiteral("src"), QStringLiteral("src/app")}, names(smallTree)},
        // src/app stays expanded inside the collapsed src and shows again with it.
        {{QStringLiteral("src/app")}, {QStringLiteral("src"), QStringLiteral("README.md")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(visibleFileEntries(smallTree, c.expanded)), c.rows) << c.rows.join(u',').toStdString();
}

TEST(FileTreeModel, TypesSymbolsAndWhatOpensInTheViewer)
{
    struct Case {
        QString name;
        QString type;
        QString symbol;
        bool readable;
    };
    // In these cases the type is the lower-cased ending, so README.MD gives md, while
    // .env.production counts as env and not as production. A name without a dot has an empty type.
    // Symbol and readability are independent: Cargo.lock and main.c both get "doc", but only the
    // first opens in the viewer.
    const Case cases[] = {
        {QStringLiteral(".env.production"), QStringLiteral("env"), QStringLiteral("doc"), true},
        {QStringLiteral(".env"), QStringLiteral("env"), QStringLiteral("doc"), true},
        {QStringLiteral("Makefile"), QString(), QStringLiteral("doc"), false},
        {QStringLiteral("README.MD"), QStringLiteral("md"), QStringLiteral("doc.plaintext"), true},
        {QStringLiteral("notes.txt"), QStringLiteral("txt"), QStringLiteral("doc.plaintext"), true},
        {QStringLiteral("logo.png"), QStringLiteral("png"), QStringLiteral("photo"), false},
        {QStringLiteral("App.swift"), QStringLiteral("swift"), QStringLiteral("swift"), true},
        {QStringLiteral("main.go"), QStringLiteral("go"), QStringLiteral("chevron.left.forwardslash.chevron.right"), true},
        {QStringLiteral("package.json"), QStringLiteral("json"), QStringLiteral("doc.text"), true},
        {QStringLiteral("site.scss"), QStringLiteral("scss"), QStringLiteral("paintbrush"), true},
        {QStringLiteral("index.html"), QStringLiteral("html"), QStringLiteral("globe"), true},
        {QStringLiteral("build.sh"), QStringLiteral("sh"), QStringLiteral("terminal"), true},
        {QStringLiteral("Cargo.lock"), QStringLiteral("lock"), QStringLiteral("doc"), true},
        {QStringLiteral("main.c"), QStringLiteral("c"), QStringLiteral("doc"), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(normalizedReadableFileType(c.name), c.type) << c.name.toStdString();
        EXPECT_EQ(fileIcon(c.name), c.symbol) << c.name.toStdString();
        // isReadableFileType() expects a type and not a file name, so it is fed the result of
        // normalizedReadableFileType().
        EXPECT_EQ(isReadableFileType(normalizedReadableFileType(c.name)), c.readable) << c.name.toStdString();
        EXPECT_TRUE(SymbolIcon::exists(c.symbol)) << c.symbol.toStdString();
    }
    // These three do not occur as a file's symbol in the cases above, so they need a check of
    // their own.
    for (const QString &symbol : {QStringLiteral("folder.fill"), QStringLiteral("chevron.down"), QStringLiteral("chevron.right")})
        EXPECT_TRUE(SymbolIcon::exists(symbol)) << symbol.toStdString();
}

TEST(FileTreeModel, SubtitleMenuAndHeights)
{
    // No entries give no subtitle at all, not "0". The plus appears at exactly 2500 and not first
    // above it, because a tree cut at that limit has just that many entries.
    EXPECT_EQ(fileTreeSubtitle(0), std::nullopt);
    EXPECT_EQ(fileTreeSubtitle(2499), QStringLiteral("2499"));
    EXPECT_EQ(fileTreeSubtitle(2500), QStringLiteral("2500+"));

    const QString project = QStringLiteral("/work/app");
    using A = FileTreeMenuItem::Action;
    // The targets are absolute, the project folder joined with the entry's relative path. A
    // directory gets two items; a file has opening as a further, last one.
    EXPECT_EQ(fileTreeMenu(dir(QStringLiteral("src"), 0), project),
              (QList<FileTreeMenuItem>{{QStringLiteral("Reveal in File Manager"), A::reveal, QStringLiteral("/work/app/src")},
                                       {QStringLiteral("Copy Path"), A::copy, QStringLiteral("/work/app/src")}}));
    EXPECT_EQ(fileTreeMenu(file(QStringLiteral("README.md"), 0), project).last(),
              (FileTreeMenuItem{QStringLiteral("Open in default application"), A::open, QStringLiteral("/work/app/README.md")}));
    // Without a project folder there is no absolute path to act on, so the menu stays empty.
    EXPECT_TRUE(fileTreeMenu(file(QStringLiteral("README.md"), 0), std::nullopt).isEmpty());

    struct Case {
        bool filesTab;
        // Empty when no height has been stored.
        std::optional<double> stored;
        double filesDefault;
        // In the order height, minimum, maximum.
        FileTreeBodyHeights heights;
    };
    // On the files tab the default is also the minimum: a stored 300 is raised to 500, while 640
    // is kept. The overview falls back to 250 and has a minimum of 140, so a stored 180 stands.
    // With a files default of 800 the maximum rises from 760 to 800 as well, since it must not lie
    // below the minimum.
    const Case cases[] = {
        {true, std::nullopt, 500, {500, 500, 760}},
        {true, 300, 500, {500, 500, 760}},
        {true, 640, 500, {640, 500, 760}},
        {false, std::nullopt, 500, {250, 140, 760}},
        {false, 180, 500, {180, 140, 760}},
        {true, std::nullopt, 800, {800, 800, 800}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fileTreeBodyHeights(c.filesTab, c.stored, c.filesDefault, 250), c.heights)
            << c.filesTab << ' ' << c.stored.value_or(-1);
}

// Shows the card before each test and offers helpers that find rows by path. What the card asks of
// the desktop and of the viewer is collected in members, so a test can compare the requests.
class FileTreeCardTest : public test::ModuleCardTest {
protected:
    void SetUp() override
    {
        // A lambda takes the place of makeModuleView() because this view needs the services as a
        // second argument.
        show(M::fileTree, [this](const SidebarModuleContext &context) {
            return new FileTreeModuleView(context, ModuleCardServices{&actions, [this](const ViewerContent &content) {
                                                                          viewed.append(content);
                                                                      }});
        });
    }

    void setTree(const QList<FileTreeEntry> &tree)
    {
        // poll() uses /work/app as the root unless told otherwise, so a tree for another project
        // has to go through poll() directly.
        poll([&](TmuxPollResult &r) { r.fileTree = tree; });
    }
    // Looked up at each call, so that a test does not hold on to a list whose body has been
    // rebuilt. Null while the card is collapsed.
    FileTreeListView *list() const { return part<FileTreeListView>(M::fileTree, QStringLiteral("fileTreeList")); }
    QStringList rows() const
    {
        QStringList result;
        // Reads the list's model, which holds just the rows on show; entries inside collapsed
        // folders are not in it.
        const FileTreeListModel &model = list()->fileModel();
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(model.entry(row).relativePath);
        return result;
    }
    // Gives -1 for a path without a row, which leads to an invalid index, so the callers below
    // must name an entry that is showing.
    int rowOf(const QString &path) const { return int(rows().indexOf(path)); }
    void clickRow(const QString &path)
    {
        // visualRect() is in the viewport's coordinates, so the click has to go to the viewport
        // and not to the list itself.
        const QRect rect = list()->visualRect(list()->model()->index(rowOf(path), 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
        settle();
    }
    // The titles of the menu a right click on the row opens (closed again at once).
    QStringList menuOf(const QString &path)
    {
        // The timer below fills this through a reference, so the function must not return before
        // it has fired; settle() sees to that. It stays empty if no menu came up.
        QStringList titles;
        // Queued before the menu opens and run when events are next processed, so it finds the
        // menu whether or not opening it blocks.
        QTimer::singleShot(0, [&titles] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    titles.append(action->text());
                menu->close();
            }
        });
        const QPoint at = list()->visualRect(list()->model()->index(rowOf(path), 0)).center();
        // QTest's mouse clicks do not bring a context menu event with them, so one is built and
        // sent by hand, with the point in both local and global coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list()->viewport(), &event);
        settle();
        return titles;
    }

    // Chooses the item `title` in the row's menu.
    void chooseFromMenu(const QString &path, const QString &title)
    {
        QTimer::singleShot(0, [title] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions()) {
                    // If no item has this title nothing is triggered, and a test notices only by
                    // the missing effect.
                    if (action->text() == title)
                        action->trigger();
                }
                menu->close();
            }
        });
        const QPoint at = list()->visualRect(list()->model()->index(rowOf(path), 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list()->viewport(), &event);
        settle();
    }

    test::RecordingDesktopActions actions;
    // What the card asked to have opened in the viewer, in the order of the clicks.
    QList<ViewerContent> viewed;
};

TEST_F(FileTreeCardTest, ClicksOnDirectoriesExpandAndCollapseThemInTheStore)
{
    setTree(smallTree);
    // The subtitle counts the whole tree, so it reads 4 while only two rows are showing.
    EXPECT_EQ(subtitle(M::fileTree), QStringLiteral("4"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("src"), QStringLiteral("README.md")}));
    clickRow(QStringLiteral("src"));
    // The store keeps the relative path alone, without the project, which is why the other project
    // at the end of this test finds src already open.
    EXPECT_TRUE(f.store.moduleLayout().expandedDirectories.contains(QStringLiteral("src")));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("src"), QStringLiteral("src/app"), QStringLiteral("README.md")}));
    clickRow(QStringLiteral("src/app"));
    EXPECT_EQ(rows(), names(smallTree));
    EXPECT_TRUE(list()->model()->index(0, 0).data(FileTreeListModel::IsExpandedRole).toBool());
    // Closing src also hides src/app and its file, but src/app stays marked as expanded. The next
    // click on src therefore brings back all four rows at once.
    clickRow(QStringLiteral("src"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("src"), QStringLiteral("README.md")}));
    clickRow(QStringLiteral("src"));
    EXPECT_EQ(rows(), names(smallTree));
    // The list is as tall as its rows, and rows are indented by their depth.
    EXPECT_EQ(list()->sizeHint().height(), 4 * list()->rowPitch());
    // Row 2 begins exactly two pitches down, so there is no margin above the first row.
    EXPECT_EQ(list()->visualRect(list()->model()->index(2, 0)).top(), 2 * list()->rowPitch());

    // Another project with the same relative path shows it expanded.
    poll([](TmuxPollResult &r) { r.fileTree = QList<FileTreeEntry>{dir(QStringLiteral("src"), 0), file(QStringLiteral("src/lib.rs"), 1)}; },
         QStringLiteral("/work/other"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("src"), QStringLiteral("src/lib.rs")}));
}

TEST_F(FileTreeCardTest, ReadableFilesOpenInTheViewerAndOthersDoNothing)
{
    setTree({file(QStringLiteral("notes.txt"), 0), file(QStringLiteral("logo.png"), 0),
             file(QStringLiteral(".env.production"), 0)});
    clickRow(QStringLiteral("notes.txt"));
    clickRow(QStringLiteral("logo.png"));
    clickRow(QStringLiteral(".env.production"));
    // Three clicks but two contents: the one on logo.png leaves no trace.
    ASSERT_EQ(viewed.size(), 2);
    // The viewer gets the absolute path together with the relative one.
    EXPECT_EQ(viewed[0], ViewerContent::codeFile(QStringLiteral("/work/app/notes.txt"), QStringLiteral("notes.txt")));
    EXPECT_EQ(viewed[1], ViewerContent::codeFile(QStringLiteral("/work/app/.env.production"),
                                                 QStringLiteral(".env.production")));
    const QAbstractItemModel *model = list()->model();
    EXPECT_EQ(model->index(1, 0).data(FileTreeListModel::SymbolRole).toString(), QStringLiteral("photo"));
    EXPECT_EQ(model->index(2, 0).data(FileTreeListModel::SymbolRole).toString(), QStringLiteral("doc"));
    // The picture is not handed to the desktop instead; opening there is left to the menu.
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST_F(FileTreeCardTest, TheMenuOffersOpeningForFilesOnlyAndActsOnTheAbsolutePath)
{
    setTree(smallTree);
    EXPECT_EQ(menuOf(QStringLiteral("src")),
              (QStringList{QStringLiteral("Reveal in File Manager"), QStringLiteral("Copy Path")}));
    EXPECT_EQ(menuOf(QStringLiteral("README.md")),
              (QStringList{QStringLiteral("Reveal in File Manager"), QStringLiteral("Copy Path"),
                           QStringLiteral("Open in default application")}));

    QTimer::singleShot(0, [] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // The last item of a file's menu is the one that opens it.
            menu->actions().last()->trigger();
            menu->close();
        }
    });
    // Row 1 is README.md because src is still collapsed; with src open it would be src/app.
    const QPoint at = list()->visualRect(list()->model()->index(1, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list()->viewport(), &event);
    settle();
    // Exactly one call: the two menus opened above just to read their titles have triggered
    // nothing.
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("open /work/app/README.md")});
}

// A row's menu belongs to the entry it was opened on, not to the list's reused row: once
// the entry leaves the list (another project, even one with the same path; a tree without
// it; its folder collapsed) the menu closes, and an item of it triggered afterwards does
// nothing. A refresh that keeps the entry keeps the menu.
TEST_F(FileTreeCardTest, ARowsMenuClosesAndActsOnNothingOnceItsEntryLeaves)
{
    const QString readme = QStringLiteral("README.md");
    struct Case {
        const char *name;
        QString path;
        // Run while the menu is open.
        std::function<void()> change;
        bool staysOpen;
    };
    // Dropping the last element takes away README.md. Collapsing src leaves src/app in the tree
    // but without a row, which counts as leaving too. In the last case z.txt is added behind
    // README.md, so that entry keeps its path and its menu.
    const Case cases[] = {
        {"another project with the same tree", readme,
         [this] { poll([](TmuxPollResult &r) { r.fileTree = smallTree; }, QStringLiteral("/work/other")); }, false},
        {"a tree without the entry", readme,
         [this] { setTree(QList<FileTreeEntry>(smallTree.cbegin(), smallTree.cend() - 1)); }, false},
        {"its folder collapsed", QStringLiteral("src/app"),
         [this] { f.store.toggleFileTreeExpanded(QStringLiteral("src")); }, false},
        {"a tree that keeps the entry", readme,
         [this] { setTree(smallTree + QList<FileTreeEntry>{file(QStringLiteral("z.txt"), 0)}); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Goes back to /work/app with the full tree, since the case before may have switched the
        // project or shortened the tree.
        setTree(smallTree);
        // The store offers a toggle here, so calling it with src already open would close it. src
        // must be open for src/app to have a row to click on.
        if (!f.store.moduleLayout().expandedDirectories.contains(QStringLiteral("src")))
            f.store.toggleFileTreeExpanded(QStringLiteral("src"));
        settle();
        const QString &path = c.path;
        const QPoint at = list()->visualRect(list()->model()->index(rowOf(path), 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list()->viewport(), &event);
        // The menu is picked up after sendEvent() has returned, without a timer that closes it,
        // because it has to be open while the tree changes.
        const test::OpenedMenu opened = test::OpenedMenu::current();
        ASSERT_TRUE(opened.menu);
        ASSERT_EQ(opened.menu->objectName(), QStringLiteral("fileTreeMenu"));

        c.change();
        settle();
        EXPECT_EQ(opened.isShown(), c.staysOpen);
        // The items are triggered even if the menu has closed. Then no call may be recorded; if
        // the entry stayed, there must be one for each item.
        opened.triggerEach();
        EXPECT_EQ(actions.calls.size(), c.staysOpen ? opened.items.size() : 0) << actions.calls.join(u';').toStdString();
        // Without this condition first() would be called on an empty list in the cases that close
        // the menu.
        if (c.staysOpen) {
            EXPECT_EQ(actions.calls.first(), QStringLiteral("reveal /work/app/") + path);
        }
        // The next case must find neither an open menu nor old calls, since it counts from zero.
        opened.close();
        actions.calls.clear();
    }
}

// A file the desktop cannot open or show is no silent click: the card says why, until
// the next open or reveal or another project.
TEST_F(FileTreeCardTest, AnOpenOrARevealThatFailsIsToldInTheCard)
{
    for (const QString &item : {QStringLiteral("Open in default application"), QStringLiteral("Reveal in File Manager")}) {
        SCOPED_TRACE(item.toStdString());
        setTree(smallTree);
        // Searches for the label again at each use, so the checks below do not depend on the same
        // widget surviving a poll.
        const auto line = [this] { return part<QLabel>(M::fileTree, QStringLiteral("openFailure")); };
        // The label has to exist although it is hidden; shown() alone could not tell a hidden
        // label from a missing one.
        ASSERT_TRUE(line());
        EXPECT_FALSE(shown(line()));

        // While this is set, the chosen action is answered with the message, and the card must
        // show it word for word.
        actions.openFailure = QStringLiteral("Could not open README.md: xdg-open is not installed.");
        chooseFromMenu(QStringLiteral("README.md"), item);
        EXPECT_TRUE(shown(line()));
        EXPECT_EQ(line()->text(), *actions.openFailure);

        // The same action now succeeds, which must take away the message of the failure before it.
        actions.openFailure.reset();
        chooseFromMenu(QStringLiteral("README.md"), item);
        EXPECT_FALSE(shown(line()));

        actions.openFailure = QStringLiteral("Could not open README.md: the desktop could not open it.");
        chooseFromMenu(QStringLiteral("README.md"), item);
        EXPECT_TRUE(shown(line()));
        // No further action is chosen here: the change of project alone has to clear the message.
        poll([](TmuxPollResult &r) { r.fileTree = smallTree; }, QStringLiteral("/work/other"));
        EXPECT_FALSE(shown(line()));
        // Back to success and to /work/app, so that the second menu item starts from the same
        // state as the first.
        actions.openFailure.reset();
        poll([](TmuxPollResult &r) { r.fileTree = smallTree; });
    }
}

TEST_F(FileTreeCardTest, ALongTreeIsMarkedCutShortAndAnEmptyOneOffersRefresh)
{
    // One below the limit: the plain number and no note. A single entry more brings both the plus
    // and the note.
    setTree(flatTree(2499));
    EXPECT_EQ(subtitle(M::fileTree), QStringLiteral("2499"));
    EXPECT_FALSE(shown(part(M::fileTree, QStringLiteral("fileTreeCutShort"))));
    setTree(flatTree(2500));
    EXPECT_EQ(subtitle(M::fileTree), QStringLiteral("2500+"));
    auto *note = part<QLabel>(M::fileTree, QStringLiteral("fileTreeCutShort"));
    EXPECT_TRUE(shown(note));
    EXPECT_EQ(note->text(), QStringLiteral("Showing first 2,500 entries."));
    // The card lists each entry it was given; the note is no sign that it leaves some out itself.
    EXPECT_EQ(list()->model()->rowCount(), 2500);

    // A refresh is requested by counting this token up in the store. It is read before the first
    // click, so the other button, further down, must bring it to token + 2.
    const qint64 token = f.store.tmuxProject().tmuxFileTreeRefreshToken;
    part<QPushButton>(M::fileTree, QStringLiteral("refreshFileTreeButton"))->click();
    EXPECT_EQ(f.store.tmuxProject().tmuxFileTreeRefreshToken, token + 1);

    // An empty tree that has arrived is a result of its own: the sentence and its button take the
    // place of the list.
    setTree({});
    EXPECT_EQ(subtitle(M::fileTree), QStringLiteral("<none>"));
    EXPECT_TRUE(shown(part(M::fileTree, QStringLiteral("fileTreeEmpty"))));
    EXPECT_EQ(part<QLabel>(M::fileTree, QStringLiteral("emptyText"))->text(), QStringLiteral("No file tree available."));
    EXPECT_FALSE(shown(part(M::fileTree, QStringLiteral("fileTreeResizableBody"))));
    auto *refreshFiles = part<QPushButton>(M::fileTree, QStringLiteral("refreshFilesButton"));
    ASSERT_TRUE(refreshFiles);
    refreshFiles->click();
    EXPECT_EQ(f.store.tmuxProject().tmuxFileTreeRefreshToken, token + 2);
}

TEST_F(FileTreeCardTest, AnotherProjectsTreeNeverShowsUnderTheNewHeader)
{
    setTree(smallTree);
    ASSERT_EQ(subtitle(M::fileTree), QStringLiteral("4"));

    // The pane moves to another project: until its tree arrives the card shows nothing.
    poll([](TmuxPollResult &) {}, QStringLiteral("/work/other"));
    // Neither the list nor the empty sentence may show: a tree that has not arrived yet is not the
    // same as an empty one.
    EXPECT_FALSE(shown(part(M::fileTree, QStringLiteral("fileTreeResizableBody"))));
    EXPECT_FALSE(shown(part(M::fileTree, QStringLiteral("fileTreeEmpty"))));
    EXPECT_EQ(subtitle(M::fileTree), QStringLiteral("<none>"));

    poll([](TmuxPollResult &r) { r.fileTree = QList<FileTreeEntry>{file(QStringLiteral("main.go"), 0)}; },
         QStringLiteral("/work/other"));
    // The poll for the same project now carries a tree, which is enough to bring the body back
    // with the new rows and count.
    EXPECT_TRUE(shown(part(M::fileTree, QStringLiteral("fileTreeResizableBody"))));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("main.go")});
    EXPECT_EQ(subtitle(M::fileTree), QStringLiteral("1"));
}

TEST_F(FileTreeCardTest, TheFilesTabAndTheOverviewKeepHeightsOfTheirOwn)
{
    setTree(smallTree);
    auto *body = part<ResizableSidebarModuleContent>(M::fileTree, QStringLiteral("fileTreeResizableBody"));
    ASSERT_TRUE(body);
    // Both defaults are taken from the state, so the checks below hold whatever their values are.
    const double overviewDefault = state->defaultOverviewFileTreeHeight();
    const double filesDefault = state->defaultFileTreeHeight();
    EXPECT_EQ(body->metrics().height, overviewDefault);
    EXPECT_EQ(body->metrics().minHeight, 140);

    // Each view has a key of its own. The files height is set 50 below its default on purpose, to
    // be raised later, while the overview shows its 150 as stored.
    f.store.setModuleHeight(150, QStringLiteral("fileTree.overview"));
    f.store.setModuleHeight(filesDefault - 50, QStringLiteral("fileTree.files"));
    settle();
    EXPECT_EQ(body->metrics().height, 150);

    state->selectView(SidebarViewMode::files);
    settle();
    // Switching the view may build a new body, so the pointer from the overview must not be used
    // any further.
    body = part<ResizableSidebarModuleContent>(M::fileTree, QStringLiteral("fileTreeResizableBody"));
    ASSERT_TRUE(body);
    // Shorter than the tab's default is drawn at the default.
    EXPECT_EQ(body->metrics().height, filesDefault);
    EXPECT_EQ(body->metrics().minHeight, filesDefault);
    EXPECT_EQ(body->metrics().maxHeight, std::max(760.0, filesDefault));
    // The drag starts from the height drawn, not from the stored one: it ends at the default + 40,
    // where the stored value would have given the default - 10.
    body->dragChanged(0, 40);
    body->dragEnded();
    settle();
    // A drag ends on whole points.
    EXPECT_EQ(f.store.moduleHeight(QStringLiteral("fileTree.files")), std::round(filesDefault + 40));
    // The drag on the files tab must leave the overview's height alone.
    EXPECT_EQ(f.store.moduleHeight(QStringLiteral("fileTree.overview")), 150);
}

} // namespace
} // namespace qm
