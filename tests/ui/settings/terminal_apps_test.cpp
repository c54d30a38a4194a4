// The General page's terminal applications: the desktop entries that name them, the
// list's order and names, what the running-app picker offers, and the card acting on
// the panel controller's list.

#include "settings_test_support.h"

#include "../panel/panel_test_fixture.h"
#include "../recording_desktop_actions.h"
#include "../view_grabs.h"
#include "platform/desktop_application_directory.h"
#include "support/event_loop_wait.h"
#include "support/test_files.h"
#include "ui/settings/running_app_picker_view.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_application_directory.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_view.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/settings_window_controller.h"
#include "ui/settings/terminal_app_presentation.h"
#include "ui/settings/terminal_apps_card.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::StringLiterals;
namespace P = TerminalAppPresentation;

// The class comes before the icon in the parameters but after it in the entry, so that the tests
// can give a class without an icon.
DesktopApplicationEntry entry(const QString &fileID, const QString &name, const QString &wmClass = {},
                              const QString &icon = {})
{
    return {fileID, name, icon, wmClass};
}

// The id is also used as the application's name, so an application without a desktop entry shows
// up under its id. The window id matters only to tests that register an icon for it; 0 has none
// registered.
RunningApplicationWindow window(const QString &id, const QString &windowClass, bool regular = true,
                                quint32 windowID = 0)
{
    return {RunningApplication{id, id, 100}, windowClass, regular, windowID};
}

TEST(DesktopApplicationDirectory, ReadsTheEntryGroupOfApplicationsOnly)
{
    // The escape \\s reaches the parser as \s, which the desktop entry format reads as a space,
    // giving "Tilix Term". The second group has a Name too: if groups were not kept apart, "New
    // Window" would replace it.
    const auto parsed = DesktopApplicationDirectory::parse(
        "# comment\n[Desktop Entry]\nType=Application\nName=Tilix\\sTerm\nIcon=com.gexperts.Tilix\n"
        "StartupWMClass=Tilix\n[Desktop Action new]\nName=New Window\n",
        u"com.gexperts.Tilix"_s);
    // An assertion, because the next line dereferences the result.
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, entry(u"com.gexperts.Tilix"_s, u"Tilix Term"_s, u"Tilix"_s, u"com.gexperts.Tilix"_s));
    // One reason to refuse per text: a type other than Application, no name, a hidden entry, the
    // keys under another group, and an empty file.
    for (const char *refused : {"[Desktop Entry]\nType=Link\nName=Site\n", "[Desktop Entry]\nType=Application\n",
                                "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n",
                                "[Other]\nType=Application\nName=Elsewhere\n", ""})
        EXPECT_FALSE(DesktopApplicationDirectory::parse(refused, u"x"_s)) << refused;
}

TEST(DesktopApplicationDirectory, EarlierFoldersWinAndSubfoldersJoinTheID)
{
    const QString home = test::makeTempFolder(u"apps-home"_s);
    const QString system = test::makeTempFolder(u"apps-system"_s);
    // Makes the folders on the way first, as the nested kde folder does not exist yet.
    const auto write = [](const QString &path, const QByteArray &text) {
        QDir().mkpath(QFileInfo(path).path());
        test::writeFile(path, text);
    };
    write(home + u"/applications/org.gnome.Terminal.desktop"_s, "[Desktop Entry]\nType=Application\nName=Mine\n");
    write(system + u"/applications/org.gnome.Terminal.desktop"_s, "[Desktop Entry]\nType=Application\nName=Theirs\n");
    write(system + u"/applications/kde/konsole.desktop"_s,
          "[Desktop Entry]\nType=Application\nName=Konsole\nStartupWMClass=konsole\n");
    // The order of the list is the order of precedence, and each folder is searched below its
    // applications subfolder.
    const DesktopApplicationDirectory directory = DesktopApplicationDirectory::load({home, system});
    // Three files give two entries, since both org.gnome.Terminal files have one id and only the
    // first folder's is kept.
    EXPECT_EQ(directory.size(), 2);
    ASSERT_TRUE(directory.find(u"org.gnome.Terminal"_s, {}));
    EXPECT_EQ(directory.find(u"org.gnome.Terminal"_s, {})->name, u"Mine");
    // The path below the applications folder becomes the id with its slash turned into a dash:
    // kde/konsole.desktop is kde-konsole.
    EXPECT_EQ(directory.find(u"kde-konsole"_s, {})->name, u"Konsole");
    EXPECT_EQ(directory.find(u"unknown"_s, u"konsole"_s)->name, u"Konsole") << "by its window class";
    // An empty class must not match an entry that names no class; otherwise the Terminal entry
    // above, which has none, would be found here.
    EXPECT_EQ(directory.find(u"unknown"_s, {}), nullptr);
}

TEST(TerminalAppPresentation, ListedIDsSortByCodePointAndAreNamedByTheDesktop)
{
    // A set has no order of its own, so the order compared below can only come from the sorting.
    QSet<QString> presets;
    for (const char *id : {"com.apple.Terminal", "com.googlecode.iterm2", "com.mitchellh.ghostty", "dev.warp.Warp",
                           "dev.warp.Warp-Stable", "org.alacritty", "com.github.wez.wezterm", "net.kovidgoyal.kitty",
                           "co.zeit.hyper", "XTerm"})
        presets.insert(QString::fromLatin1(id));
    // Capitals sort before small letters, which puts XTerm first. The dot sorts before m, so
    // co.zeit.hyper precedes the com ids, and dev.warp.Warp comes before the longer id that begins
    // with it.
    EXPECT_EQ(P::sortedIDs(presets),
              (QStringList{u"XTerm"_s, u"co.zeit.hyper"_s, u"com.apple.Terminal"_s, u"com.github.wez.wezterm"_s,
                           u"com.googlecode.iterm2"_s, u"com.mitchellh.ghostty"_s, u"dev.warp.Warp"_s,
                           u"dev.warp.Warp-Stable"_s, u"net.kovidgoyal.kitty"_s, u"org.alacritty"_s}));

    const DesktopApplicationDirectory directory({entry(u"com.mitchellh.ghostty"_s, u"Ghostty"_s),
                                                 entry(u"Alacritty"_s, u"Alacritty Terminal"_s, u"Alacritty"_s)});
    // The last three rows have no desktop entry and fall back to what follows the last dot:
    // dev.warp.Warp-Stable gives Warp-Stable, XTerm has no dot and stays whole, and "odd." leaves
    // an empty name.
    const struct {
        QString id;
        QString name;
    } names[] = {
        {u"com.mitchellh.ghostty"_s, u"Ghostty"_s},
        {u"org.alacritty"_s, u"Alacritty Terminal"_s}, // through the class the id stands for
        {u"dev.warp.Warp-Stable"_s, u"Warp-Stable"_s},
        {u"XTerm"_s, u"XTerm"_s},
        {u"odd."_s, u""_s},
    };
    for (const auto &row : names)
        EXPECT_EQ(P::appName(row.id, directory), row.name) << row.id.toStdString();
}

TEST(TerminalAppPresentation, ThePickerOffersRegularUnlistedAppsByNameAndGrowsToItsCap)
{
    const DesktopApplicationDirectory directory({entry(u"org.gnome.Nautilus"_s, u"Files"_s, {}, u"nautilus"_s)});
    // Four of these must drop out, each for its own reason: Quillmarsh is the application itself,
    // XTerm is already listed, Panel is not a regular application, and one has no id.
    const QList<RunningApplicationWindow> windows{
        window(u"Beta"_s, u"Beta"_s),
        window(u"org.gnome.Nautilus"_s, u"Org.gnome.Nautilus"_s),
        window(u"com.kestov.quillmarsh"_s, u"Quillmarsh"_s),
        window(u"XTerm"_s, u"XTerm"_s),
        window(u"Panel"_s, u"Panel"_s, false),
        window(u""_s, u""_s),
        window(u"alpha"_s, u"alpha"_s),
        window(u"BETA"_s, u"BETA"_s),
    };
    const QList<RunningAppEntry> entries =
        P::runningApps(windows, {u"XTerm"_s}, u"com.kestov.quillmarsh"_s, directory);
    QStringList names;
    for (const RunningAppEntry &e : entries)
        names.append(e.name);
    // The order ignores case, so alpha comes before Beta, and Beta and BETA count as equal and
    // stay as they came. Nautilus sorts under Files, the name from its desktop entry, not under
    // its id.
    EXPECT_EQ(names, (QStringList{u"alpha"_s, u"Beta"_s, u"BETA"_s, u"Files"_s}))
        << "no listed, own, background or id-less app; equal names keep the workspace's order";
    EXPECT_EQ(entries.last().desktopIcon, u"nautilus");

    // The height is 50 and 38 for each row: 7 rows give 50 + 266 = 316. Eight would need 354 and
    // are held at 350, as is any larger number here.
    EXPECT_EQ(P::pickerHeight(0), 50);
    EXPECT_EQ(P::pickerHeight(7), 316);
    EXPECT_EQ(P::pickerHeight(8), 350);
    EXPECT_EQ(P::pickerHeight(40), 350);
}

// The panel controller is set up in the constructor, while the Settings window waits for open(),
// so that a test can first put running windows and listed ids in place.
class TerminalAppsCardTest : public ::testing::Test {
protected:
    TerminalAppsCardTest()
    {
        // This directory is shared by the whole process. Setting it here for each test makes the
        // names independent of the applications installed on the machine that runs them.
        SettingsApplicationDirectory::shared().setDirectory(
            DesktopApplicationDirectory({entry(u"com.mitchellh.ghostty"_s, u"Ghostty"_s)}));
        panels.make();
        panels.controller->refreshFrame();
        // The card is shown only in this mode; the first test ends by switching to global mode and
        // seeing it go.
        panels.controller->setPanelMode(SidebarPanelMode::terminalApp);
    }

    // A test that fails before open() has no controller and so nothing to draw.
    ~TerminalAppsCardTest() override
    {
        if (controller && controller->window())
            test::saveGrabIfFailed(controller->window()->content()->currentPage()->content(), u"general-page"_s);
    }

    // Makes a new controller and window and returns the General page's card, found by its type
    // alone. The result is null if the page has none.
    TerminalAppsCard *open()
    {
        SettingsWindowController::Dependencies d;
        d.store = &panels.store;
        d.panelController = panels.controller.get();
        d.services = fakes.services();
        d.desktop = &desktop;
        controller = std::make_unique<SettingsWindowController>(std::move(d));
        controller->showSettings(SettingsPage::general);
        return controller->window()->content()->currentPage()->findChild<TerminalAppsCard *>();
    }
    SettingsViewModel &model() const { return controller->window()->content()->model(); }
    static void settle() { QCoreApplication::processEvents(); }

    // The controller is declared last and so destroyed first, while the store, panel controller
    // and fakes it points to still exist.
    test::PanelFixture panels;
    test::FakeSettingsServices fakes;
    test::RecordingDesktopActions desktop;
    std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(TerminalAppsCardTest, PresetsAddOnceRowsRemoveAndEveryChangeIsSaved)
{
    TerminalAppsCard *card = open();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(card->emptyText()->isVisible());
    EXPECT_EQ(card->emptyText()->text(), u"No terminal apps configured. Add apps here or use Global mode.");

    // With the file removed, finding it again after the press proves that this very change was
    // saved.
    QFile::remove(panels.preferencesPath);
    QTest::mouseClick(card->addPresetsButton(), Qt::LeftButton);
    // The list is changed during the click itself; the card's rows are compared only after the
    // pending events have been handled.
    const QSet<QString> presets = panels.controller->appFilterBundleIDs();
    EXPECT_EQ(presets.size(), SidebarPanelController::terminalAppFilterPresets().size());
    EXPECT_TRUE(panels.fileExists());
    settle();
    EXPECT_FALSE(card->emptyText()->isVisible());
    EXPECT_EQ(card->shownIDs(), P::sortedIDs(presets));
    // Rows are named after the application's id, while the label inside shows the name from the
    // desktop entry set in the constructor.
    QWidget *ghostty = card->findChild<QWidget *>(u"TerminalApp_com.mitchellh.ghostty"_s);
    ASSERT_TRUE(ghostty);
    EXPECT_EQ(ghostty->findChild<SettingsLabel *>(u"TerminalAppName"_s)->text(), u"Ghostty");

    // The presets are joined to the list as a set, so the ids already there are not doubled.
    QTest::mouseClick(card->addPresetsButton(), Qt::LeftButton);
    EXPECT_EQ(panels.controller->appFilterBundleIDs(), presets) << "a second press changes nothing";

    // Removed a second time because the first press has written it, which would hide a removal
    // that was not saved.
    QFile::remove(panels.preferencesPath);
    auto *remove = ghostty->findChild<QAbstractButton *>(u"RemoveTerminalAppButton"_s);
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->accessibleName(), u"Remove com.mitchellh.ghostty");
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_FALSE(panels.controller->appFilterBundleIDs().contains(u"com.mitchellh.ghostty"_s));
    EXPECT_TRUE(panels.fileExists());
    settle();
    EXPECT_FALSE(card->shownIDs().contains(u"com.mitchellh.ghostty"_s));

    panels.controller->setPanelMode(SidebarPanelMode::global);
    settle();
    EXPECT_FALSE(card->isVisible()) << "global mode has no list";
}

TEST_F(TerminalAppsCardTest, OneLookAtTheRunningWindowsPerChangeServesEveryRow)
{
    // XTerm's window has the id 7, under which the next line registers a small icon. foot runs
    // without an icon, and org.alacritty is listed further down without running at all.
    panels.workspace.applicationWindows = {window(u"XTerm"_s, u"XTerm"_s, true, 7), window(u"foot"_s, u"foot"_s)};
    panels.workspace.windowIcons.insert(7, WindowIconPixels{2, 2, {0xff0000ffu, 0xff0000ffu, 0xff0000ffu, 0xff0000ffu}});
    panels.controller->setAppFilterBundleIDs({u"XTerm"_s, u"foot"_s, u"org.alacritty"_s});
    TerminalAppsCard *card = open();
    ASSERT_TRUE(card);
    settle();
    QWidget *xterm = card->findChild<QWidget *>(u"TerminalApp_XTerm"_s);
    ASSERT_TRUE(xterm);
    EXPECT_TRUE(xterm->findChild<QLabel *>(u"TerminalAppIcon"_s)) << "the running window's own icon";

    // Reset after the card has opened, so the reads needed to build it the first time do not
    // count.
    panels.workspace.applicationWindowReads = 0;
    QTest::mouseClick(card->addPresetsButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(card->shownIDs(), P::sortedIDs(panels.controller->appFilterBundleIDs()));
    // More rows than the three from before: a single read then shows that the listing is shared
    // and not made once for each row.
    EXPECT_GT(card->shownIDs().size(), 3);
    EXPECT_EQ(panels.workspace.applicationWindowReads, 1) << "one listing for all the rows";
    // Looked up again, since the change may have rebuilt the rows and the earlier pointer may no
    // longer be valid.
    xterm = card->findChild<QWidget *>(u"TerminalApp_XTerm"_s);
    ASSERT_TRUE(xterm);
    EXPECT_TRUE(xterm->findChild<QLabel *>(u"TerminalAppIcon"_s));
}

TEST_F(TerminalAppsCardTest, ThePickerAddsTheClickedAppAndCloses)
{
    panels.workspace.applicationWindows = {window(u"XTerm"_s, u"XTerm"_s, true, 7), window(u"foot"_s, u"foot"_s),
                                           window(u"com.kestov.quillmarsh"_s, u"Quillmarsh"_s)};
    panels.workspace.windowIcons.insert(7, WindowIconPixels{2, 2, {0xff0000ffu, 0xff0000ffu, 0xff0000ffu, 0xff0000ffu}});
    panels.controller->setAppFilterBundleIDs({u"foot"_s});
    TerminalAppsCard *card = open();
    QTest::mouseClick(card->addRunningAppButton(), Qt::LeftButton);
    EXPECT_TRUE(model().showingAppPicker());
    RunningAppPickerView *picker = card->picker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    // Of the three running windows only XTerm is left to offer: foot is in the list already and
    // the third is the application itself.
    ASSERT_EQ(picker->runningApps().size(), 1) << "not us, not the listed foot";
    // One row: 50 + 38 = 88.
    EXPECT_EQ(picker->height(), 88);
    test::saveGrabIfFailed(picker, u"running-app-picker"_s);

    auto *row = picker->findChild<QAbstractButton *>(u"RunningApp_XTerm"_s);
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_TRUE(panels.controller->appFilterBundleIDs().contains(u"XTerm"_s));
    // Either outcome counts as closed, a picker already destroyed or one that is only hidden. The
    // null check has to come first.
    EXPECT_TRUE(!card->picker() || !card->picker()->isVisible()) << "a pick closes the picker";
    EXPECT_FALSE(model().showingAppPicker());
    // The controller has the new id at once, but the card's rows follow with the pending events.
    settle();
    EXPECT_TRUE(card->shownIDs().contains(u"XTerm"_s));
}

} // namespace
} // namespace qm
