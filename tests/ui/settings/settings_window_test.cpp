// The Settings window on the offscreen platform: one fixed window that takes new
// content for every request, the page list, and the Setup page's four cards as the
// statuses, the store and the clipboard see them.

#include "settings_test_support.h"

#include "../recording_desktop_actions.h"
#include "../view_grabs.h"
#include "store/dashboard_state.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "ui/focus_rings.h"
#include "ui/settings/compiler_api_pack_preview_feed.h"
#include "ui/settings/compiler_api_pack_preview_row.h"
#include "ui/settings/compiler_api_service_controls.h"
#include "ui/settings/compiler_api_settings_section.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_line_limited_text.h"
#include "ui/settings/settings_nav_row.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_section_card.h"
#include "ui/settings/settings_status_dot.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_view.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/settings_window_controller.h"
#include "ui/settings/setup_checklist_card.h"
#include "ui/settings/setup_checklist_row.h"
#include "ui/settings/tmux_integration_section.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

using ServiceState = CompilerAPIServiceInstallStatus::State;

// The search goes through the whole subtree and needs both the type and the object name to match,
// so a widget of that name but another class gives null, the same as no widget at all.
template <typename T>
T *find(QWidget *root, const QString &name)
{
    return root->findChild<T *>(name);
}

// A test fills the fakes first and then calls makeController, because the first checks start as
// soon as a page comes on screen. The window, view and model exist only after showSettings.
class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest() { store = &storeFixture.application(); }
    // GoogleTest destroys the fixture after the test body, so the test's result is known here
    // while the members are still alive and the window can still be drawn. The guard covers tests
    // that make no controller, such as the one that builds a lone pack row.
    ~SettingsWindowTest() override
    {
        if (controller && controller->window()) {
            test::saveGrabIfFailed(controller->window(), QStringLiteral("settings-window"));
            // The whole page, also what is scrolled out of sight.
            test::saveGrabIfFailed(view()->currentPage()->content(), QStringLiteral("settings-page"));
        }
    }

    // Without services the controller gets the default value in that field, which keeps the cards
    // at what they say before any check has answered. With them, a test may still change the fakes
    // after this call: the next check reads the new values.
    SettingsWindowController &makeController(bool withServices = true)
    {
        SettingsWindowController::Dependencies d;
        d.store = store;
        if (withServices)
            d.services = fakes.services();
        d.desktop = &desktop;
        controller = std::make_unique<SettingsWindowController>(std::move(d));
        return *controller;
    }

    // Looks the window up on each call, since closing and showing again replaces it. A view or
    // model reference taken before that must not be used afterwards.
    SettingsView *view() const { return controller->window()->content(); }
    SettingsViewModel &model() const { return view()->model(); }
    QWidget *page() const { return view()->currentPage(); }
    // Handles the events that are already due and returns. It does not wait for work still under
    // way, so a result that comes back later needs processEventsUntil instead.
    void settle() { QCoreApplication::processEvents(); }
    // Waits until every refresh and action of the model has come back.
    void waitForIdle()
    {
        // An ASSERT in a helper leaves only the helper: after a timeout the failure is recorded,
        // but the calling test runs on.
        ASSERT_TRUE(test::processEventsUntil([&] {
            return !model().isRunningTmuxIntegrationAction() && !model().isRunningCompilerAPIServiceAction();
        }));
        // Both flags may drop before the widgets have heard of it, so what the last result queued
        // is handled too.
        settle();
    }
    void focusProject(const QString &path)
    {
        // Each call reports one pane under the same id, %1, so a second call with another path
        // changes the focused project instead of adding a pane beside the first.
        store->applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), path), path));
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // controller goes while the store, the fakes and the recorder it was given are still there.
    test::StoreFixture storeFixture;
    SidebarStore *store = nullptr;
    test::FakeSettingsServices fakes;
    test::RecordingDesktopActions desktop;
    std::unique_ptr<SettingsWindowController> controller;
};

// The available area leaves out what the desktop reserves for panels, so it can be smaller than
// the screen and have another centre.
QRect primaryArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST_F(SettingsWindowTest, OneFixedWindowAboveOthersCentredOnTheRequestedPage)
{
    // Has to come before makeController. As tests can share one process, it also fails if a
    // controller of an earlier test is still registered.
    EXPECT_EQ(SettingsWindowController::shared(), nullptr) << "nothing opens before start-up made one";
    makeController().showSettings(SettingsPage::general);
    SettingsWindow *window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"Settings");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // The two flags are joined before the test, so either button alone is enough to fail it.
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(view()->size(), QSize(700, 680));
    // Equal minimum and maximum sizes are what fix the window; the size of its content is checked
    // separately above.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    // Both sides use QRect::center(), which rounds to whole pixels in the same way, and geometry()
    // leaves out the window frame.
    EXPECT_EQ(window->geometry().center(), primaryArea().center());

    ASSERT_EQ(view()->navRows().size(), 5);
    QStringList titles;
    for (SettingsNavRow *row : view()->navRows()) {
        titles.append(row->accessibleName());
        // Comparing every row with the requested page proves two things at once: General is
        // selected and no other row is.
        EXPECT_EQ(row->isSelected(), row->page() == SettingsPage::general);
        EXPECT_EQ(row->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(titles, (QStringList{u"General"_s, u"Setup"_s, u"Appearance"_s, u"History"_s, u"Modules"_s}));
    EXPECT_EQ(page()->objectName(), u"generalTab");
    // The check is started by the page being shown and need not have run when showSettings
    // returns, hence the wait.
    EXPECT_TRUE(test::processEventsUntil([&] { return fakes.count(u"detect tmux"_s) == 1; }))
        << "the General page checks the tmux hooks as it comes on screen";
    // Asked only after the tmux check has been seen, so the page's start-up has had its chance to
    // run. The service belongs to the Setup page alone.
    EXPECT_EQ(fakes.count(u"service status"_s), 0);
}

TEST_F(SettingsWindowTest, SetupOverGeneralSwitchesThePageInPlaceAndClearsMessages)
{
    makeController().showSettings(SettingsPage::general);
    SettingsWindow *window = controller->window();
    // Moves the window off the centre, so that centring it a second time would show. The position
    // is read back after the move instead of being computed.
    window->move(window->pos() + QPoint(7, 9));
    const QPoint position = window->pos();
    // The General page's own check has run before the counting below starts.
    ASSERT_TRUE(test::processEventsUntil([&] { return fakes.count(u"detect tmux"_s) == 1; }));
    // A failed action leaves a message in the model, which gives the page switch below something
    // to clear.
    fakes.tmuxResult = {false, QStringLiteral("Install failed: read-only")};
    model().runTmuxIntegrationAction(SettingsViewModel::TmuxIntegrationAction::installOrMigrate);
    waitForIdle();
    ASSERT_EQ(model().tmuxIntegrationMessage(), u"Install failed: read-only");
    // Drops the calls of the General page and of the failed install, so that a count of 1 below
    // can only come from the Setup page.
    fakes.clearCalls();

    controller->showSettings(SettingsPage::setup);
    EXPECT_EQ(controller->window(), window) << "the same window";
    EXPECT_EQ(window->pos(), position) << "it stays where it was";
    EXPECT_EQ(model().selectedPage(), SettingsPage::setup);
    // Read before any event is handled: the reset happens inside showSettings itself. After a turn
    // of the event loop the new check could already have replaced the unknown status.
    EXPECT_EQ(model().tmuxIntegrationMessage(), std::nullopt);
    EXPECT_EQ(model().tmuxIntegrationStatus(), TmuxIntegrationStatus::unknown());
    // A widget counts as hidden while any of its parents is hidden. Only with the view on screen
    // does the hidden message label below prove that the message itself is gone.
    ASSERT_TRUE(test::processEventsUntil([&] { return view()->isVisible(); }));
    EXPECT_EQ(page()->objectName(), u"setupTab");
    auto *message = find<SettingsLabel>(page(), QStringLiteral("TmuxIntegrationMessage"));
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->isVisible());
    EXPECT_TRUE(test::processEventsUntil(
        [&] { return fakes.count(u"detect tmux"_s) == 1 && fakes.count(u"service status"_s) == 1; }))
        << "the Setup page checks both as it comes on screen";

    // The same page again still starts afresh.
    controller->showSettings(SettingsPage::setup);
    // The count goes from 1 to 2: a request through the controller runs the page's checks again
    // even if that page is already shown, unlike a click on the selected row in the page list.
    EXPECT_TRUE(test::processEventsUntil([&] { return fakes.count(u"detect tmux"_s) == 2; }));
}

TEST_F(SettingsWindowTest, ClosingAndShowingAgainMakesANewCentredWindow)
{
    makeController().showSettings(SettingsPage::setup);
    // A QPointer turns null when its window is destroyed, which lets the end of the test see the
    // deletion without touching freed memory.
    QPointer<SettingsWindow> first = controller->window();
    // Puts the window near the corner, so the centre checked later cannot be a position carried
    // over from it.
    first->move(primaryArea().topLeft() + QPoint(3, 5));
    first->close();
    EXPECT_FALSE(first->isVisible());
    // A window() that is not null therefore does not mean that Settings is open; visibility has to
    // be asked for separately.
    EXPECT_EQ(controller->window(), first.data()) << "closing only hides it";

    controller->showSettings(SettingsPage::general);
    SettingsWindow *second = controller->window();
    // Showing after a close does not bring the hidden window back but builds another, which is why
    // it is centred again and its page starts fresh.
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->geometry().center(), primaryArea().center());
    EXPECT_EQ(model().selectedPage(), SettingsPage::general);
    // The old window may outlive the showSettings call that replaced it, so its end is waited for
    // through the event loop.
    EXPECT_TRUE(test::processEventsUntil([&] { return first.isNull(); })) << "the hidden window is dropped";
}

TEST_F(SettingsWindowTest, APageRowShowsItsPageAndRunsItsStartUp)
{
    makeController().showSettings(SettingsPage::general);
    // Lets the General page's check finish first. Otherwise it could arrive late and be taken for
    // the one the click starts.
    EXPECT_TRUE(test::processEventsUntil([&] { return fakes.count(u"detect tmux"_s) == 1; }));
    // Index 1 is Setup in the order General, Setup, Appearance, History, Modules.
    SettingsNavRow *setup = view()->navRows()[1];
    QTest::mouseClick(setup, Qt::LeftButton);
    EXPECT_EQ(model().selectedPage(), SettingsPage::setup);
    EXPECT_TRUE(setup->isSelected());
    EXPECT_FALSE(view()->navRows()[0]->isSelected());
    EXPECT_EQ(page()->objectName(), u"setupTab");
    // The tmux count is a running total, one check from General and one from Setup. The service
    // has been asked once, as only Setup does so.
    EXPECT_TRUE(test::processEventsUntil(
        [&] { return fakes.count(u"detect tmux"_s) == 2 && fakes.count(u"service status"_s) == 1; }));

    // The address of the page widget is kept to notice a rebuild: a page made anew would have the
    // right name but be another object.
    QWidget *shown = page();
    QTest::mouseClick(setup, Qt::LeftButton);
    settle();
    EXPECT_EQ(page(), shown) << "the selected page's row changes nothing";
    EXPECT_EQ(fakes.count(u"detect tmux"_s), 2);

    for (SettingsPage other : {SettingsPage::appearance, SettingsPage::history, SettingsPage::modules}) {
        // Goes through the model and not a row, so the view has to follow a selection that did not
        // start with a click. The page is looked up again for each one because the selection swaps
        // it.
        model().setSelectedPage(other);
        EXPECT_EQ(page()->objectName(), rawValue(other) + u"Tab"_s);
        EXPECT_EQ(page()->accessibleName(), title(other));
    }
}

TEST_F(SettingsWindowTest, BeforeTheFirstChecksTheSetupPageSaysNotInstalledAndChecking)
{
    // No services are passed, so nothing can answer and the starting texts stay still while they
    // are read.
    makeController(false).showSettings(SettingsPage::setup);
    settle();
    auto *tmux = find<TmuxIntegrationSection>(page(), QStringLiteral("tmuxIntegrationSection"));
    ASSERT_TRUE(tmux);
    // The two cards treat a missing answer differently: an unknown tmux status reads as not
    // installed, while the service below says that it is still checking.
    EXPECT_EQ(tmux->stateLabel()->text(), u"Not installed");
    EXPECT_EQ(tmux->dot()->color(), ThemeColorRole::text3);
    EXPECT_EQ(tmux->subtitle(), u"Install and verify the managed tmux hooks here.");
    EXPECT_EQ(tmux->installButton()->text(), u"Install Hooks");
    // Installing does not depend on a finished check; both install buttons can be pressed from the
    // start.
    EXPECT_TRUE(tmux->installButton()->isEnabled());
    EXPECT_TRUE(tmux->verifyButton()->isVisible());
    EXPECT_FALSE(tmux->uninstallButton()->isVisible());
    EXPECT_FALSE(tmux->lastEventLabel()->isVisible());
    EXPECT_FALSE(tmux->checkList()->isVisible());

    auto *service = find<CompilerAPIServiceControls>(page(), QStringLiteral("compilerAPIServiceControls"));
    ASSERT_TRUE(service);
    EXPECT_EQ(service->stateLabel()->text(), u"Checking");
    EXPECT_EQ(service->dot()->color(), ThemeColorRole::text3);
    EXPECT_FALSE(service->accessoryLabel()->isVisible());
    EXPECT_EQ(service->detailLabel()->text(), u"Checking the optional background service.");
    EXPECT_EQ(service->installButton()->text(), u"Install Service");
    EXPECT_TRUE(service->installButton()->isEnabled());
    EXPECT_FALSE(service->uninstallButton()->isVisible());

    auto *checklist = find<SetupChecklistCard>(page(), QStringLiteral("SetupChecklistCard"));
    ASSERT_TRUE(checklist);
    EXPECT_EQ(checklist->title(), u"Setup Checklist");
    EXPECT_EQ(checklist->subtitle(), std::nullopt);
    EXPECT_EQ(checklist->accessibilityRow()->row().status, u"Required");
    EXPECT_TRUE(checklist->grantButton()->isVisible());
    // Compares the whole row with what the checklist's own mapping gives for the unknown status.
    // This pins that the card uses the mapping, not the wording the mapping returns.
    EXPECT_EQ(checklist->tmuxHooksRow()->row(), SetupChecklist::tmuxHooksRow(TmuxIntegrationStatus::unknown()));
    EXPECT_EQ(checklist->compilerAPIServiceRow()->statusLabel()->text(), u"Checking");

    // The cards in their order, with the service card's subtitle.
    QStringList cards;
    // The list comes in the order of the widget tree and includes classes derived from the card,
    // so the tmux section appears beside the plain cards. A dash stands for a card without a
    // subtitle, which keeps it apart from one with an empty text.
    for (SettingsSectionCard *card : page()->findChildren<SettingsSectionCard *>())
        cards.append(card->title() + u" | "_s + card->subtitle().value_or(u"-"_s));
    EXPECT_EQ(cards, (QStringList{u"Setup Checklist | -"_s,
                                  u"tmux Integration | Install and verify the managed tmux hooks here."_s,
                                  u"Compiler API Service | Optional user LaunchAgent for the localhost API."_s,
                                  u"Compiler API | -"_s}));
}

TEST_F(SettingsWindowTest, TheSetupPageDrawsTheStatusesItChecked)
{
    fakes.tmuxStatus.state = TmuxIntegrationStatus::State::installed;
    fakes.tmuxStatus.tmuxVersion = QStringLiteral("tmux 3.3a");
    // Installed hooks that the server has not loaded are the mixed case: the state stays Installed
    // and green, and the next step takes the subtitle's place to say what is left to do.
    fakes.tmuxStatus.hooksLoadedInServer = false;
    fakes.tmuxStatus.nextStepText = QStringLiteral("Reload `~/.tmux.conf`, then verify again.");
    fakes.tmuxStatus.checks = {{QStringLiteral("tmux"), QStringLiteral("tmux"), QStringLiteral("tmux 3.3a"),
                                TmuxIntegrationCheck::State::pass},
                               {QStringLiteral("hooks"), QStringLiteral("Loaded Hooks"), QStringLiteral("Not loaded."),
                                TmuxIntegrationCheck::State::warning}};
    fakes.serviceState = ServiceState::running;
    fakes.serviceResponding = true;
    makeController().showSettings(SettingsPage::setup);
    // The sections are looked up before the checks have answered and the pointers are used to the
    // end, so a new status has to update these widgets in place and not replace them.
    auto *tmux = find<TmuxIntegrationSection>(page(), QStringLiteral("tmuxIntegrationSection"));
    auto *service = find<CompilerAPIServiceControls>(page(), QStringLiteral("compilerAPIServiceControls"));
    auto *checklist = find<SetupChecklistCard>(page(), QStringLiteral("SetupChecklistCard"));
    ASSERT_TRUE(tmux && service && checklist);
    // The two checks finish independently, in no promised order, so each has its own wait. They
    // are assertions because every later line would otherwise compare texts from before the check.
    ASSERT_TRUE(test::processEventsUntil([&] { return service->stateLabel()->text() == u"Running"; }));
    ASSERT_TRUE(test::processEventsUntil([&] { return tmux->stateLabel()->text() == u"Installed"; }));

    EXPECT_EQ(tmux->dot()->color(), ThemeColorRole::green);
    EXPECT_EQ(tmux->versionLabel()->text(), u"tmux 3.3a");
    EXPECT_EQ(tmux->subtitle(), u"Reload `~/.tmux.conf`, then verify again.");
    EXPECT_EQ(tmux->installButton()->text(), u"Repair & Reload");
    EXPECT_TRUE(tmux->uninstallButton()->isVisible());
    // Only direct children count as rows, so a widget nested inside a row could not add to the
    // number even if its name began the same way.
    const auto rows = tmux->checkList()->findChildren<QWidget *>(QRegularExpression(u"^TmuxIntegrationCheck_"_s),
                                                                 Qt::FindDirectChildrenOnly);
    // Stops the test when the number is wrong, since the lines below index both rows.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->objectName(), u"TmuxIntegrationCheck_tmux");
    EXPECT_EQ(rows[1]->objectName(), u"TmuxIntegrationCheck_hooks");
    // Joined from the check's title and detail: "Loaded Hooks" and "Not loaded." become "Loaded
    // Hooks: Not loaded."; the object name ends in the check's id, hooks.
    EXPECT_EQ(rows[1]->accessibleName(), u"Loaded Hooks: Not loaded.");

    // This label was hidden before the first check. It takes a service that runs and responds, as
    // the fakes are set here, for the address to be compared.
    EXPECT_EQ(service->accessoryLabel()->text(), u"127.0.0.1:44111");
    EXPECT_EQ(service->detailLabel()->text(), u"The service is running.");
    EXPECT_EQ(service->installButton()->text(), u"Repair Service");
    EXPECT_TRUE(service->uninstallButton()->isVisible());

    // The checklist shows the same two statuses a second time, so its rows must agree with the
    // cards below them after the same check.
    EXPECT_EQ(checklist->tmuxHooksRow()->row().status, u"Installed");
    EXPECT_EQ(checklist->tmuxHooksRow()->row().detail, u"Reload `~/.tmux.conf`, then verify again.");
    EXPECT_EQ(checklist->compilerAPIServiceRow()->row().status, u"Running");
    EXPECT_EQ(checklist->compilerAPIServiceRow()->row().tint, ThemeColorRole::green);

    // tmux missing: red, the install button disabled, no Uninstall, Verify still there.
    fakes.tmuxStatus = TmuxIntegrationStatus::unknown();
    // Starting from the unknown status also drops the version, the next step and the check rows of
    // the installed one, so only the state differs from a fresh start.
    fakes.tmuxStatus.state = TmuxIntegrationStatus::State::tmuxMissing;
    QTest::mouseClick(tmux->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(test::processEventsUntil([&] { return tmux->stateLabel()->text() == u"tmux not found"; }));
    EXPECT_EQ(tmux->dot()->color(), ThemeColorRole::red);
    EXPECT_FALSE(tmux->installButton()->isEnabled());
    EXPECT_FALSE(tmux->uninstallButton()->isVisible());
    // Verify has to stay usable here: it is the way to have tmux looked for again once it has been
    // installed.
    EXPECT_TRUE(tmux->verifyButton()->isEnabled());
}

TEST_F(SettingsWindowTest, ADoubleClickStartsOneActionAndTheButtonsWaitForIt)
{
    // Held actions stay unfinished until they are released, which keeps the busy state in place
    // long enough to look at it. This must be set before the first click.
    fakes.holdActions();
    makeController().showSettings(SettingsPage::setup);
    settle();
    auto *tmux = find<TmuxIntegrationSection>(page(), QStringLiteral("tmuxIntegrationSection"));
    auto *service = find<CompilerAPIServiceControls>(page(), QStringLiteral("compilerAPIServiceControls"));
    // No events are handled between the presses, so the second one meets whatever the first has
    // already changed by the time it returns. A guard that only came with a later event would let
    // it through.
    QTest::mouseClick(tmux->installButton(), Qt::LeftButton);
    QTest::mouseClick(tmux->installButton(), Qt::LeftButton);
    service->installButton()->click();
    service->installButton()->click();
    // Two held actions are one for tmux and one for the service: the cards are busy independently,
    // and neither action keeps the other from starting.
    ASSERT_TRUE(test::processEventsUntil([&] { return fakes.heldCount() == 2; }));
    settle();
    EXPECT_FALSE(tmux->installButton()->isEnabled());
    EXPECT_FALSE(tmux->verifyButton()->isEnabled());
    EXPECT_FALSE(service->installButton()->isEnabled());
    EXPECT_FALSE(service->verifyButton()->isEnabled());
    EXPECT_FALSE(tmux->messageLabel()->isVisible());

    fakes.releaseActions();
    waitForIdle();
    // Counted after the release, when a second start that had been queued behind the first would
    // have run as well.
    EXPECT_EQ(fakes.count(u"install tmux"_s), 1);
    EXPECT_EQ(fakes.count(u"install service"_s), 1);
    // Installing the service also asks for the listener to be released, and the double click must
    // not repeat that step either.
    EXPECT_EQ(fakes.count(u"release listener"_s), 1);
    // The model can be idle a moment before the label is shown, so the label has its own wait.
    ASSERT_TRUE(test::processEventsUntil([&] { return tmux->messageLabel()->isVisible(); }));
    EXPECT_EQ(tmux->messageLabel()->text(), u"Tmux integration installed.");
    EXPECT_TRUE(tmux->installButton()->isEnabled());
    EXPECT_EQ(service->messageLabel()->text(), u"Compiler API background service installed.");
}

TEST_F(SettingsWindowTest, TheGrantButtonAsksAndGoesOnceTheStoreSaysTrusted)
{
    makeController().showSettings(SettingsPage::setup);
    settle();
    auto *checklist = find<SetupChecklistCard>(page(), QStringLiteral("SetupChecklistCard"));
    QTest::mouseClick(checklist->grantButton(), Qt::LeftButton);
    // Checked without a wait: the request goes out during the click itself.
    EXPECT_EQ(fakes.count(u"grant accessibility"_s), 1);
    EXPECT_TRUE(checklist->grantButton()->isVisible()) << "the click changes nothing by itself";

    // The first argument is what turns the row to Granted. The card takes the permission from the
    // store and not from the request it has sent, so a refusal would leave the button where it is.
    store->updateCodexDiagnostics(true, QStringLiteral("Codex window readable"));
    ASSERT_TRUE(test::processEventsUntil([&] { return !checklist->grantButton()->isVisible(); }));
    EXPECT_EQ(checklist->accessibilityRow()->row().status, u"Granted");
    EXPECT_EQ(checklist->accessibilityRow()->row().tint, ThemeColorRole::green);
}

TEST_F(SettingsWindowTest, CopyButtonsPutTheirTextOnTheClipboard)
{
    makeController().showSettings(SettingsPage::setup);
    settle();
    QTest::mouseClick(find<QPushButton>(page(), QStringLiteral("CopyReloadCommandButton")), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(page(), QStringLiteral("CopyAttachCommandButton")), Qt::LeftButton);
    // The recorder notes each call as the word copy and the text, in the order of the clicks. The
    // second command attaches to a session and, through the ||, makes a new one only if attaching
    // fails.
    EXPECT_EQ(desktop.calls, (QStringList{u"copy tmux source-file ~/.tmux.conf"_s,
                                          u"copy tmux attach || tmux new -s quillmarsh"_s}));
}

TEST_F(SettingsWindowTest, TheCompilerAPICardFollowsTheStoreAndThePreviewsTheFocusedProject)
{
    makeController().showSettings(SettingsPage::setup);
    settle();
    auto *api = find<CompilerAPISettingsSection>(page(), QStringLiteral("compilerAPISettingsSection"));
    ASSERT_TRUE(api);
    // This card reads the store's own fields, not the service check the cards above it use, so it
    // has a text of its own from the start.
    EXPECT_EQ(api->serviceStatusLabel()->text(), u"Stopped");
    EXPECT_FALSE(api->baseURLBlock()->isVisible());
    EXPECT_TRUE(api->noProjectLabel()->isVisible());
    EXPECT_EQ(api->noProjectLabel()->text(), u"No active project context.");
    EXPECT_FALSE(api->packList()->isVisible());

    focusProject(QStringLiteral("/work/shop"));
    // The visibility is asked first because && stops there: row 0 is only touched once the list is
    // shown. The path is waited for as well, since the JSON may be filled in after the rows
    // appear.
    ASSERT_TRUE(test::processEventsUntil([&] {
        return api->packList()->isVisible() && api->packRows()[0]->jsonText().contains(u"/work/shop");
    }));
    EXPECT_FALSE(api->noProjectLabel()->isVisible());
    ASSERT_EQ(api->packRows().size(), 5);
    QStringList kinds;
    for (CompilerAPIPackPreviewRow *row : api->packRows()) {
        kinds.append(rawValue(row->kind()));
        // Copying a URL needs a base to build it on, while the JSON is made from the store and can
        // be copied while nothing is listening.
        EXPECT_FALSE(row->copyURLButton()->isVisible()) << "no base URL yet";
        EXPECT_TRUE(row->copyJSONButton()->isVisible());
        EXPECT_FALSE(row->summaryLabel()->text().isEmpty());
        // A limit on what is drawn, not on the content: the JSON itself may have more lines than
        // the six shown.
        EXPECT_LE(row->jsonPreview()->displayedLines().size(), 6);
    }
    EXPECT_EQ(kinds, (QStringList{u"status"_s, u"diff"_s, u"debug"_s, u"handoff"_s, u"activity"_s}));

    // Status text and base URL are separate fields. The URL is set last and the wait is for its
    // block, so both have arrived when the labels are read.
    store->set<SidebarStoreField::CompilerAPIStatusText>(QStringLiteral("Listening on 127.0.0.1:44111"));
    store->set<SidebarStoreField::CompilerAPIBaseURL>(QStringLiteral("http://127.0.0.1:44111/v1/compiler"));
    ASSERT_TRUE(test::processEventsUntil([&] { return api->baseURLBlock()->isVisible(); }));
    EXPECT_EQ(api->serviceStatusLabel()->text(), u"Listening on 127.0.0.1:44111");
    EXPECT_EQ(api->baseURLLabel()->text(), u"http://127.0.0.1:44111/v1/compiler");
    // Index 3 is handoff in the order checked above. Its URL is the base followed by /packs/ and
    // the kind's raw value, so it ends in /packs/handoff.
    EXPECT_TRUE(api->packRows()[3]->copyURLButton()->isVisible());
    QTest::mouseClick(api->copyBaseURLButton(), Qt::LeftButton);
    QTest::mouseClick(api->packRows()[3]->copyURLButton(), Qt::LeftButton);
    EXPECT_EQ(desktop.calls, (QStringList{u"copy http://127.0.0.1:44111/v1/compiler"_s,
                                          u"copy http://127.0.0.1:44111/v1/compiler/packs/handoff"_s}));

    // Another project: the previews follow it while the window is open.
    focusProject(QStringLiteral("/work/cafe"));
    EXPECT_TRUE(test::processEventsUntil(
        [&] { return api->packRows()[0]->jsonText().contains(u"/work/cafe"); }));
}

TEST_F(SettingsWindowTest, APackRowShowsTheStartOfItsJSONAndCopiesAllOfIt)
{
    // The row stands alone, without a window or the recorder: the shared desktop actions write to
    // the application's clipboard, which is what the end of this test reads.
    CompilerAPIPackPreviewRow row(CompilerContextPackKind::diff, DesktopActions::shared());
    row.resize(460, row.sizeHint().height());
    // 419 letters and a brace make 420 characters, the longest text that is kept whole.
    const QString exactly = QString(419, u'a') + u'}';
    row.setPreview({CompilerContextPackKind::diff, QStringLiteral("0 changed files • 0 diff stats"), exactly});
    EXPECT_EQ(row.jsonPreview()->fullText(), exactly);
    // Adds 17 characters, 437 in all. The preview then holds the first 420 and an ellipsis, 421
    // characters, which is the text before any limit on lines.
    const QString longer = exactly + QStringLiteral("\n  \"more\": true\n}");
    row.setPreview({CompilerContextPackKind::diff, QStringLiteral("1 changed files • 1 diff stats"), longer});
    EXPECT_EQ(row.jsonPreview()->fullText(), exactly + QStringLiteral("…"));
    EXPECT_EQ(row.summaryLabel()->text(), u"1 changed files • 1 diff stats");

    // A known text goes in first, so that a click which copies nothing cannot pass on something
    // left there earlier.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(row.copyJSONButton(), Qt::LeftButton);
    // The clipboard owns this object, so it is only read here and not deleted.
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->formats(), QStringList{u"text/plain"_s}) << "exactly one plain text";
    EXPECT_EQ(copied->text(), longer) << "the whole JSON";
}

TEST_F(SettingsWindowTest, HiddenPreviewsWaitAndShownOnesRebuildOnceForABurst)
{
    // The project is focused before the window exists, so the previews have something to build the
    // first time they are shown.
    focusProject(QStringLiteral("/work/shop"));
    makeController().showSettings(SettingsPage::setup);
    auto *api = find<CompilerAPISettingsSection>(page(), QStringLiteral("compilerAPISettingsSection"));
    ASSERT_TRUE(test::processEventsUntil([&] { return api->packList()->isVisible(); }));
    CompilerAPIPackPreviewFeed *feed = api->feed();
    // The first build must be over before the count is taken, or its end could be mistaken for the
    // rebuild that follows.
    ASSERT_TRUE(test::processEventsUntil([&] { return !feed->isBuilding(); }));
    const int before = feed->buildCount();
    // Ten changes without a turn of the event loop between them make the burst. Handling events
    // inside the loop would allow a rebuild per change.
    for (int i = 0; i < 10; ++i)
        store->set<SidebarStoreField::PendingTaskTitle>(QStringLiteral("task %1").arg(i));
    // Waits for a further build to have finished; the settle after it gives a surplus second one
    // the chance to show up before the exact count is compared.
    ASSERT_TRUE(test::processEventsUntil([&] { return feed->buildCount() > before && !feed->isBuilding(); }));
    settle();
    EXPECT_EQ(feed->buildCount(), before + 1) << "one rebuild for the burst";

    controller->window()->close();
    // Closing only hides the window, so the feed still exists and can be asked. It goes inactive
    // at once, before any event is handled.
    EXPECT_FALSE(feed->isActive());
    const int closed = feed->buildCount();
    store->set<SidebarStoreField::PendingTaskTitle>(QStringLiteral("while closed"));
    settle();
    EXPECT_EQ(feed->buildCount(), closed) << "a hidden window builds nothing";
}

TEST_F(SettingsWindowTest, AClickGivesNoButtonTheFocusAndTextFieldsKeepIt)
{
    makeController().showSettings(SettingsPage::general);
    for (SettingsPage each :
         {SettingsPage::general, SettingsPage::setup, SettingsPage::appearance, SettingsPage::history, SettingsPage::modules}) {
        // Each page has to be shown in turn, because only the current one is in front when the
        // window is searched.
        model().setSelectedPage(each);
        settle();
        // The helper returns the offending controls as a list. Comparing it with an empty one
        // makes a failure print which they are, and the page's name says where.
        EXPECT_EQ(test::controlsTakingFocusOnClick(controller->window()), QStringList()) << rawValue(each).toStdString();
        EXPECT_EQ(test::textFieldsWithoutFocus(controller->window()), QStringList()) << rawValue(each).toStdString();
    }
}

} // namespace
} // namespace qm
