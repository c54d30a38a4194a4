/*
 * Checks the way from a path's menu items down to the program that opens the path. The first tests
 * trigger actions against a recording double and compare the calls it logged, and the next ask
 * which editor launcher a search path yields. The rest run SystemDesktopActions, mostly with
 * functions of its Launcher replaced by lambdas, so that the test decides what is found, what
 * starts and what answers. Editors and xdg-open are small shell scripts in temporary folders.
 * Where a result comes from another process or a later event, the test waits for a condition
 * before it reads it.
 */
#include "platform/gui/system_desktop_actions.h"
#include "platform/preferred_editor.h"
#include "ui/kit/path_actions.h"

#include "ui/recording_desktop_actions.h"
#include "support/event_loop_wait.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_until.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Keeps the order of the actions, so comparing with an expected list checks their order in the
// menu too.
QStringList titles(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *action : actions)
        result.append(action->text());
    return result;
}

// A launcher that writes its arguments to <folder>/<name>.args.
void writeRecordingLauncher(const QString &folder, const QString &name)
{
    const QString path = folder + u'/' + name;
    // QString::arg fills in %1 and leaves %s to the shell's printf, which repeats its format for
    // each argument and so writes one argument per line. A launcher at /b/code writes to
    // /b/code.args.
    test::writeFile(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1.args\"\n").arg(path).toUtf8());
    // The script can be started only with an execute bit, which is added to the permissions the
    // file already has.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

// Notes what SystemDesktopActions hands over for opening instead of letting the desktop open it.
// The lambdas from launcher() hold a pointer to this object, so it must outlive the
// SystemDesktopActions built from them.
struct Recorder {
    QStringList started;
    QStringList opened;
    SystemDesktopActions::Launcher launcher(const QString &searchPath)
    {
        // Starting from the standard launcher keeps the real startDetached, which the editor test
        // needs to run its script.
        SystemDesktopActions::Launcher launcher = SystemDesktopActions::Launcher::standard();
        launcher.openUrl = [this](const QUrl &url) {
            opened.append(url.toString());
            return true;
        };
        // The outcome is left uncalled, so tests on this launcher can check what was opened but
        // not what the caller is told about it.
        launcher.openFile = [this](const QString &filePath, const OpenOutcome &) {
            opened.append(QUrl::fromLocalFile(filePath).toString());
        };
        launcher.searchPath = [searchPath] { return searchPath; };
        // Answers "not shown" from inside the call, so a reveal falls back to opening the folder
        // before it returns, and a test can check `opened` straight away.
        launcher.showItem = [](const QUrl &, std::function<void(bool)> answered) { answered(false); };
        return launcher;
    }
};

TEST(PathActions, AbsentPathAddsNothingAndLabelsAreInsertedUnchanged)
{
    test::RecordingDesktopActions actions;
    QObject parent;
    EXPECT_TRUE(configPathActions(std::nullopt, &parent, actions).isEmpty());
    EXPECT_TRUE(resourcePathActions(std::nullopt, QStringLiteral("Plugin"), &parent, actions).isEmpty());
    EXPECT_TRUE(copyPathAction(std::nullopt, &parent, actions).isEmpty());

    // An empty path is not an absent one: QString() still gives both items, while std::nullopt
    // gives none.
    EXPECT_EQ(titles(configPathActions(QString(), &parent, actions)),
              QStringList({QStringLiteral("Show Config in File Manager"), QStringLiteral("Open Config in Editor")}));
    const QList<QAction *> hook = resourcePathActions(QStringLiteral("/p/hook.sh"), QStringLiteral("Hook Command"), &parent, actions);
    EXPECT_EQ(titles(hook), QStringList({QStringLiteral("Show Hook Command in File Manager"),
                                         QStringLiteral("Open Hook Command in Editor")}));
    const QList<QAction *> copy = copyPathAction(QStringLiteral("/p/a b.txt"), &parent, actions);
    EXPECT_EQ(titles(copy), QStringList{QStringLiteral("Copy Path")});

    // Triggering in list order fixes the order of the log: reveal and editor from the hook's two
    // items, then the copy.
    for (QAction *action : hook + copy)
        action->trigger();
    EXPECT_EQ(actions.calls, QStringList({QStringLiteral("reveal /p/hook.sh"), QStringLiteral("editor /p/hook.sh"),
                                          QStringLiteral("copy /p/a b.txt")}));
}

// A card that says why a path did not show or open hands the path items its own openers,
// which then reveal and open every path; an open of its own hears how it went.
TEST(PathActions, PathItemsGoThroughTheCardsOpenersWhichHearHowItWent)
{
    test::RecordingDesktopActions actions;
    // The double passes this text to the outcomes it is given, so each open or reveal below counts
    // as failed for the same reason.
    actions.openFailure = QStringLiteral("Could not open hook.sh: xdg-open is not installed.");
    QObject parent;
    QList<std::optional<QString>> told;
    const OpenOutcome outcome = [&told](const std::optional<QString> &failure) { told.append(failure); };
    // The first opener serves the Show item and the second the Open item. Both carry the same
    // outcome, so `told` gathers the answers of all the items in one list.
    const PathOpeners openers{[&actions, outcome](const QString &path) { actions.reveal(path, outcome); },
                              [&actions, outcome](const QString &path) { openSidebarPathInEditor(path, actions, outcome); }};
    const QList<QAction *> items =
        configPathActions(QStringLiteral("/p/settings.json"), &parent, actions, openers)
        + resourcePathActions(QStringLiteral("/p/hook.sh"), QStringLiteral("Hook Command"), &parent, actions, openers);
    for (QAction *item : items)
        item->trigger();
    openSidebarPathInEditor(QStringLiteral("/p/README.md"), actions, outcome);
    EXPECT_EQ(actions.calls, QStringList({QStringLiteral("reveal /p/settings.json"), QStringLiteral("editor /p/settings.json"),
                                          QStringLiteral("reveal /p/hook.sh"), QStringLiteral("editor /p/hook.sh"),
                                          QStringLiteral("editor /p/README.md")}));
    // Five answers: two from the config items, two from the hook items and one from the direct
    // call. A lost or doubled answer would change the count.
    EXPECT_EQ(told, QList<std::optional<QString>>(5, actions.openFailure));
}

// Adds launchers one at a time to two folders and asks again after each, so each new answer is due
// to the launcher just added.
TEST(PreferredEditor, FirstListedLauncherOnThePathWins)
{
    const QString early = test::makeTempFolder(QStringLiteral("bin-early"));
    const QString late = test::makeTempFolder(QStringLiteral("bin-late"));
    // `early` leads the path, so an answer from `late` shows that the rank of the name counts for
    // more than the place of its folder.
    const QString path = early + u':' + late;
    EXPECT_EQ(preferredEditorLauncher(path), std::nullopt);
    writeRecordingLauncher(early, QStringLiteral("zed"));
    EXPECT_EQ(preferredEditorLauncher(path), early + QStringLiteral("/zed"));
    // Zed's Linux name wins over its other one, wherever each lies on the path.
    writeRecordingLauncher(late, QStringLiteral("zeditor"));
    EXPECT_EQ(preferredEditorLauncher(path), late + QStringLiteral("/zeditor"));
    // Order of the list, not of the path.
    writeRecordingLauncher(late, QStringLiteral("code"));
    EXPECT_EQ(preferredEditorLauncher(path), late + QStringLiteral("/code"));
    // Both folders hold launchers by now, yet an empty search path finds none.
    EXPECT_EQ(preferredEditorLauncher(QString()), std::nullopt);
}

// A folder to look for `xdg-open` in, holding one that runs `script` when there is one.
QString openerFolder(const std::optional<QByteArray> &script)
{
    const QString folder = test::makeTempFolder(QStringLiteral("opener"));
    // Without a script the folder still exists but stays empty, which is how the tests get the
    // "xdg-open is not installed" message.
    if (script) {
        const QString opener = folder + QStringLiteral("/xdg-open");
        // The script is the body of a shell program: "exit 3" makes an opener that does nothing
        // but end with exit code 3.
        test::writeFile(opener, "#!/bin/sh\n" + *script + '\n');
        QFile::setPermissions(opener, QFile::permissions(opener) | QFileDevice::ExeOwner);
    }
    return folder;
}

// A `zed` in an sbin folder is a system daemon (ZFS's event daemon), not the editor: only
// the user's own PATH is searched, never the folders the probes' PATH adds.
TEST(SystemDesktopActions, EditorsAreLookedUpOnTheUsersOwnPathOnly)
{
    const QString bin = test::makeTempFolder(QStringLiteral("user-bin"));
    const QString sbin = test::makeTempFolder(QStringLiteral("sbin"));
    // This folder is left off PATH, so the launcher exists on disk and must still not be found.
    writeRecordingLauncher(sbin, QStringLiteral("zed"));
    // PATH has to be replaced before the standard launcher is asked for its search path, or the
    // answer would come from the machine running the test.
    const test::ScopedEnvironmentVariable path("PATH", bin.toLocal8Bit());
    const QString searched = SystemDesktopActions::Launcher::standard().searchPath();
    EXPECT_EQ(searched, bin);
    EXPECT_EQ(preferredEditorLauncher(searched), std::nullopt);
    EXPECT_FALSE(searched.split(u':').contains(QStringLiteral("/usr/sbin")));
}

TEST(SystemDesktopActions, EditorGetsThePathElseTheDefaultApplicationOpensIt)
{
    const QString bin = test::makeTempFolder(QStringLiteral("bin"));
    // The leading dash could be read as an option if the bare name were passed on. The editor is
    // expected to get the whole path, folder included, as a single argument.
    const QString file = test::makeTempFolder(QStringLiteral("work")) + QStringLiteral("/-notes.md");
    test::writeFile(file, "x");
    writeRecordingLauncher(bin, QStringLiteral("code"));
    // With both launchers in one folder only the order of the editor list can decide: `code` runs
    // and `zed` must leave no .args file.
    writeRecordingLauncher(bin, QStringLiteral("zed"));

    Recorder recorder;
    SystemDesktopActions withEditors(recorder.launcher(bin));
    withEditors.openInEditor(file);
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(bin + QStringLiteral("/code.args")); }));
    // The shell creates the .args file empty before printf writes to it, so waiting for it to
    // exist is not enough; the read below could still find it empty.
    ASSERT_TRUE(test::waitUntil([&] { return !test::readFile(bin + QStringLiteral("/code.args")).isEmpty(); }));
    EXPECT_EQ(test::readFile(bin + QStringLiteral("/code.args")), (file + u'\n').toUtf8());
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("/zed.args")));
    EXPECT_TRUE(recorder.opened.isEmpty());

    // No launcher is found here, so the file goes to openFile. The recorder notes it inside the
    // call, and no wait is needed.
    SystemDesktopActions withoutEditors(recorder.launcher(test::makeTempFolder(QStringLiteral("empty-bin"))));
    withoutEditors.openInEditor(file);
    EXPECT_EQ(recorder.opened, QStringList{QUrl::fromLocalFile(file).toString()});
}

// Open in Editor that falls back to the default application tells how that went, in the
// words "Open in default application" uses; an editor that starts has opened the file.
TEST(SystemDesktopActions, OpenInEditorTellsTheDefaultApplicationsFailure)
{
    const QString file = test::makeTempFolder(QStringLiteral("work")) + QStringLiteral("/logo.xyz");
    test::writeFile(file, "x");
    const QString noEditor = test::makeTempFolder(QStringLiteral("no-editor"));
    const QString editor = test::makeTempFolder(QStringLiteral("editor"));
    writeRecordingLauncher(editor, QStringLiteral("code"));
    const QString noApplication = QStringLiteral("Could not open logo.xyz: no application is set up for this type of file.");
    // One row per way an open can go: where editors are looked for, whether starting one succeeds,
    // what xdg-open does if there is one, and the failure expected. In the third row an editor is
    // found but does not start, so the result is that of xdg-open, the same as with no editor.
    const struct {
        QString editorPath;
        bool editorStarts;
        std::optional<QByteArray> opener;
        std::optional<QString> failure;
    } cases[] = {
        {noEditor, false, std::nullopt, QStringLiteral("Could not open logo.xyz: xdg-open is not installed.")},
        {noEditor, false, "exit 3", noApplication},
        {editor, false, "exit 3", noApplication},
        {noEditor, false, "exit 0", std::nullopt},
        {editor, true, "exit 3", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.editorPath == editor ? "editor " : "no editor ") + c.opener.value_or("<no opener>").toStdString());
        // A stand-in xdg-open that exits at once.
        const QString openerPath = openerFolder(c.opener);
        SystemDesktopActions::Launcher launcher = SystemDesktopActions::Launcher::standard();
        launcher.searchPath = [path = c.editorPath] { return path; };
        // Starts no process; the value returned alone decides whether the default application is
        // tried.
        launcher.startDetached = [starts = c.editorStarts](const QString &, const QStringList &) { return starts; };
        launcher.openFile = [openerPath](const QString &filePath, OpenOutcome done) {
            launchDefaultApplication(filePath, openerPath, std::move(done));
        };
        SystemDesktopActions actions(launcher);

        // The outer optional says whether an answer came, the inner one holds the failure or is
        // empty on success. A success therefore still fills the outer one. Index 0 is the editor
        // call and index 1 the default application.
        std::vector<std::optional<std::optional<QString>>> told(2);
        actions.openInEditor(file, [&told](const std::optional<QString> &failure) { told[0] = failure; });
        actions.openWithDefaultApplication(file, [&told](const std::optional<QString> &failure) { told[1] = failure; });
        // Answers must come after the call has returned, even where a missing xdg-open could be
        // reported at once, so callers can rely on one order.
        EXPECT_FALSE(told[0]) << "told from inside the call";
        ASSERT_TRUE(test::processEventsUntil([&] { return told[0] && told[1]; }));
        EXPECT_EQ(*told[0], c.failure);
        // When an editor starts, the first answer is a success while the default application still
        // reports exit code 3, so the two can be compared only after a fallback.
        if (!c.editorStarts) {
            EXPECT_EQ(*told[0], *told[1]) << "the same words as Open in default application";
        }
    }
}

// A reveal with no file manager to answer opens the folder, and tells how that went in
// the words "Open in default application" uses for the folder.
TEST(SystemDesktopActions, RevealTellsWhyTheFolderDidNotOpen)
{
    const QString folder = test::makeTempFolder(QStringLiteral("work")) + QStringLiteral("/src");
    const QString file = folder + QStringLiteral("/app.py");
    test::writeFile(file, "x");
    // The last row has a file manager but no xdg-open: it expects success, since the folder need
    // not be opened once the item was shown.
    const struct {
        bool fileManager;
        std::optional<QByteArray> opener;
        std::optional<QString> failure;
    } cases[] = {
        {false, std::nullopt, QStringLiteral("Could not open src: xdg-open is not installed.")},
        {false, "exit 3", QStringLiteral("Could not open src: no application is set up for this type of file.")},
        {false, "exit 0", std::nullopt},
        {true, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.fileManager ? "file manager, " : "no file manager, ")
                     + c.opener.value_or("<no opener>").toStdString());
        const QString openerPath = openerFolder(c.opener);
        SystemDesktopActions::Launcher launcher = SystemDesktopActions::Launcher::standard();
        QStringList shown;
        // A file manager answers later, over the bus.
        launcher.showItem = [&shown, answers = c.fileManager](const QUrl &item, std::function<void(bool)> answered) {
            shown.append(item.toLocalFile());
            // The timer fires after showItem has returned, so the lambda copies the callback and
            // the answer instead of referring to them.
            QTimer::singleShot(0, [answered, answers] { answered(answers); });
        };
        launcher.openFile = [openerPath](const QString &filePath, OpenOutcome done) {
            launchDefaultApplication(filePath, openerPath, std::move(done));
        };
        SystemDesktopActions actions(launcher);

        std::vector<std::optional<std::optional<QString>>> told(2);
        actions.reveal(file, [&told](const std::optional<QString> &failure) { told[0] = failure; });
        // Opens the folder, not the file, because the fallback of a reveal does the same and its
        // message names "src" rather than "app.py".
        actions.openWithDefaultApplication(folder, [&told](const std::optional<QString> &failure) { told[1] = failure; });
        EXPECT_FALSE(told[0]) << "told from inside the call";
        ASSERT_TRUE(test::processEventsUntil([&] { return told[0] && told[1]; }));
        // The file manager is asked once for the file itself in each case, also in those that then
        // fall back to the folder.
        EXPECT_EQ(shown, QStringList{file});
        EXPECT_EQ(*told[0], c.failure);
        if (!c.fileManager) {
            EXPECT_EQ(*told[0], *told[1]) << "the same words as Open in default application";
        }
    }
}

TEST(SystemDesktopActions, LaunchFailureFallsBackAndEmptyPathsDoNothing)
{
    Recorder recorder;
    SystemDesktopActions::Launcher launcher = recorder.launcher(QStringLiteral("/nowhere"));
    const QString bin = test::makeTempFolder(QStringLiteral("bin-failing"));
    writeRecordingLauncher(bin, QStringLiteral("subl"));
    launcher.searchPath = [bin] { return bin; };
    // The launcher `subl` is found but refuses to start, which must lead to the same fallback as
    // finding no editor.
    launcher.startDetached = [](const QString &, const QStringList &) { return false; };
    SystemDesktopActions actions(launcher);
    actions.openInEditor(QStringLiteral("/p/a.txt"));
    EXPECT_EQ(recorder.opened, QStringList{QStringLiteral("file:///p/a.txt")});

    // An empty path would name the application's own folder.
    recorder.opened.clear();
    actions.openInEditor(QString());
    actions.openWithDefaultApplication(QString());
    actions.reveal(QString());
    EXPECT_TRUE(recorder.opened.isEmpty());

    // Without a file manager on the bus the folder opens.
    actions.reveal(QStringLiteral("/p/src/a.txt"));
    // The folder that holds the file is opened, not the file: /p/src/a.txt gives /p/src.
    EXPECT_EQ(recorder.opened, QStringList{QStringLiteral("file:///p/src")});

    recorder.opened.clear();
    // Only the https and mailto addresses reach openUrl; the other three schemes are dropped
    // without a call.
    for (const char *address : {"https://example.com/x", "mailto:me@example.com", "javascript:alert(1)",
                                "file:///etc/passwd", "ssh://host"})
        actions.openWebAddress(QUrl(QString::fromLatin1(address)));
    EXPECT_EQ(recorder.opened, QStringList({QStringLiteral("https://example.com/x"), QStringLiteral("mailto:me@example.com")}));
}

TEST(SystemDesktopActions, CopyReplacesTheClipboardWithPlainText)
{
    SystemDesktopActions actions;
    // Puts known text on the clipboard first, so the check cannot pass on something left there
    // earlier.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    actions.copyText(QStringLiteral("/p/a b.txt"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/p/a b.txt"));
}

} // namespace
} // namespace qm
