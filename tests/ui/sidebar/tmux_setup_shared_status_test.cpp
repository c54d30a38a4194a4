// The panel's tmux setup screen and the Settings window's Setup page on one shared tmux
// integration status: an install from either view shows in the other at once, with no
// Verify there, and each keeps its own message line.

#include "sidebar_root_test_support.h"

#include "../settings/settings_test_support.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_view.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/settings_window_controller.h"
#include "ui/settings/tmux_integration_section.h"
#include "ui/sidebar/sidebar_main_content.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/tmux_setup_screen.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Both views get a pointer to the same SharedTmuxIntegrationStatus, while their detections and
// installs go to separate fakes: f for the panel, fakes for Settings. That separation lets a test
// tell which view did the work.
class TmuxSetupSharedStatusTest : public ::testing::Test {
protected:
    TmuxSetupSharedStatusTest()
    {
        // The shared status and the first truth have to be in place before f.root() makes the
        // panel, as the tests start from its setup screen.
        f.sharedTmuxStatus = &shared;
        setTruth(TmuxIntegrationStatus::State::notInstalled);
        panel = f.root();
        SettingsWindowController::Dependencies d;
        d.store = &f.store;
        d.panelController = f.controller.get();
        d.services = fakes.services();
        // Has to happen before d is moved into the controller.
        d.services.tmuxIntegrationStatus = &shared;
        d.desktop = &f.desktop;
        settings = std::make_unique<SettingsWindowController>(std::move(d));
        settings->showSettings(SettingsPage::setup);
        // Looked up on the page showSettings just opened. It is null if that page has no such
        // section, so the tests assert it first.
        section = settings->window()->content()->currentPage()->findChild<TmuxIntegrationSection *>();
        // The page's own check on coming on screen.
        test::processEventsUntil([&] { return fakes.count(u"detect tmux"_s) == 1; });
        settle();
    }
    ~TmuxSetupSharedStatusTest() override
    {
        // Members are destroyed after this body, so here both views still stand: pending work can
        // finish and a failed test can still be pictured.
        fakes.releaseActions();
        settle();
        test::saveGrabIfFailed(panel, u"shared-status-panel"_s);
        if (settings && settings->window())
            test::saveGrabIfFailed(settings->window(), u"shared-status-settings"_s);
    }

    // What a detection finds from now on, in either view.
    void setTruth(TmuxIntegrationStatus::State state)
    {
        // Both fakes get the same answer, but neither view changes by this call alone: a detection
        // or an install has to pick it up.
        TmuxIntegrationStatus status;
        status.state = state;
        f.tmuxStatus = status;
        fakes.tmuxStatus = status;
    }
    bool panelShowsSetup() const { return panel->mainContent()->showsSetupScreen(); }
    SidebarRootState &panelState() const { return panel->state(); }
    static void settle()
    {
        // The second pass handles what the first one's handlers post.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Before the panels, which read it until they go.
    SharedTmuxIntegrationStatus shared;
    test::RootFixture f;
    test::FakeSettingsServices fakes;
    SidebarRootView *panel = nullptr;
    // Declared after f and fakes and so destroyed before them, as it holds pointers into f.
    std::unique_ptr<SettingsWindowController> settings;
    TmuxIntegrationSection *section = nullptr;
};

TEST_F(TmuxSetupSharedStatusTest, AnInstallFromSettingsShowsThePanelsModules)
{
    ASSERT_TRUE(section);
    ASSERT_TRUE(panelShowsSetup());
    EXPECT_EQ(section->stateLabel()->text(), u"Not installed");
    // A baseline rather than a fixed number, since the panel may have checked while the fixture
    // was built.
    const int panelChecks = f.detections;

    setTruth(TmuxIntegrationStatus::State::installed);
    QTest::mouseClick(section->installButton(), Qt::LeftButton);
    ASSERT_TRUE(test::processEventsUntil([&] { return !panelShowsSetup(); }));
    settle();
    EXPECT_TRUE(panel->mainContent()->moduleList()->isVisible());
    EXPECT_EQ(f.detections, panelChecks) << "the panel did not check again itself";
    EXPECT_EQ(section->stateLabel()->text(), u"Installed");
    EXPECT_EQ(section->messageLabel()->text(), u"Tmux integration installed.");
    EXPECT_FALSE(panelState().values().tmuxIntegrationMessage) << "the panel's message line is its own";
    // The install went through the fake of Settings, not the panel's.
    EXPECT_EQ(f.installs, 0);
}

TEST_F(TmuxSetupSharedStatusTest, AnInstallFromThePanelShowsInSettings)
{
    ASSERT_TRUE(section);
    ASSERT_TRUE(panelShowsSetup());
    // Forgets the detection made while the fixture was built, so the empty list below speaks of
    // this install alone.
    fakes.clearCalls();

    setTruth(TmuxIntegrationStatus::State::installed);
    QTest::mouseClick(panel->mainContent()->setupScreen()->primaryButton(), Qt::LeftButton);
    ASSERT_TRUE(test::processEventsUntil([&] { return section->stateLabel()->text() == u"Installed"; }));
    settle();
    EXPECT_FALSE(panelShowsSetup());
    EXPECT_EQ(panelState().values().tmuxIntegrationMessage, u"Tmux integration installed.");
    EXPECT_TRUE(fakes.calls().isEmpty()) << "Settings neither checked nor installed";
    EXPECT_FALSE(section->messageLabel()->isVisible()) << "Settings' message line is its own";
    EXPECT_EQ(f.installs, 1);
}

} // namespace
} // namespace qm
