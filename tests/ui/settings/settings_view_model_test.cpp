// The Settings window's shared state: refreshes and actions run off the main thread,
// store status, message and busy flag in that order, ignore a second start, and hand
// the API port to a background service being installed and back when that fails.

#include "settings_test_support.h"

#include "support/event_loop_wait.h"
#include "ui/settings/settings_view_model.h"

#include <QtCore/QSemaphore>

#include <gtest/gtest.h>

#include <atomic>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

using Field = SettingsViewModel::Field;

// The fields the model announced, with the busy flags as they stood at each.
struct ChangeLog {
    // One text per signal, in the order received, each made of the field and its value at that
    // moment.
    QStringList entries;
    // The connection captures this object's address, so the log must stay where it is and live as
    // long as the model may still announce changes. The model is also the context object, so
    // destroying it ends the connection.
    explicit ChangeLog(SettingsViewModel &model)
    {
        QObject::connect(&model, &SettingsViewModel::changed, &model, [this, &model](Field field) {
            switch (field) {
            case Field::selectedPage: entries.append(QStringLiteral("page ") + rawValue(model.selectedPage())); break;
            case Field::tmuxIntegrationStatus:
                entries.append(QStringLiteral("tmux status ") + rawValue(model.tmuxIntegrationStatus().state));
                break;
            case Field::tmuxIntegrationMessage:
                entries.append(QStringLiteral("tmux message ") + model.tmuxIntegrationMessage().value_or(u"none"_s));
                break;
            case Field::isRunningTmuxIntegrationAction:
                entries.append(QStringLiteral("tmux busy ") + (model.isRunningTmuxIntegrationAction() ? u"on"_s : u"off"_s));
                break;
            case Field::compilerAPIServiceStatus:
                entries.append(QStringLiteral("service status ")
                               + (model.compilerAPIServiceStatus() ? rawValue(model.compilerAPIServiceStatus()->state)
                                                                   : u"none"_s));
                break;
            case Field::compilerAPIServiceMessage:
                entries.append(QStringLiteral("service message ") + model.compilerAPIServiceMessage().value_or(u"none"_s));
                break;
            case Field::isRunningCompilerAPIServiceAction:
                entries.append(QStringLiteral("service busy ")
                               + (model.isRunningCompilerAPIServiceAction() ? u"on"_s : u"off"_s));
                break;
            case Field::historyRetentionPolicy:
                entries.append(QStringLiteral("retention ") + rawValue(model.historyRetentionPolicy()));
                break;
            case Field::showingAppPicker:
                entries.append(QStringLiteral("picker ") + (model.showingAppPicker() ? u"on"_s : u"off"_s));
                break;
            }
        });
    }
};

// A new model has no service status, no messages and no running action, and takes its page from
// the constructor. Setting the page it already shows is silent; the log holds the move to general
// alone.
TEST(SettingsViewModel, StartsUnknownAndSelectingTheShownPageChangesNothing)
{
    test::FakeSettingsServices fakes;
    SettingsViewModel model(fakes.services(), SettingsPage::setup);
    EXPECT_EQ(model.selectedPage(), SettingsPage::setup);
    EXPECT_EQ(model.tmuxIntegrationStatus(), TmuxIntegrationStatus::unknown());
    EXPECT_EQ(model.compilerAPIServiceStatus(), std::nullopt);
    EXPECT_FALSE(model.tmuxIntegrationMessage() || model.compilerAPIServiceMessage());
    EXPECT_FALSE(model.isRunningTmuxIntegrationAction() || model.isRunningCompilerAPIServiceAction());
    ChangeLog log(model);
    model.setSelectedPage(SettingsPage::setup);
    model.setSelectedPage(SettingsPage::general);
    EXPECT_EQ(log.entries, QStringList{u"page general"_s});
}

// Follows an action from start to end. The status is detected anew after the install, as the call
// log shows, and the busy flag falls last, so whoever sees it off finds the new status and message
// in place.
TEST(SettingsViewModel, ATmuxActionStoresStatusThenMessageThenClearsItsFlag)
{
    test::FakeSettingsServices fakes;
    fakes.tmuxStatus.state = TmuxIntegrationStatus::State::installed;
    fakes.tmuxResult = {true, QStringLiteral("Tmux integration installed.")};
    SettingsViewModel model(fakes.services(), SettingsPage::setup);
    ChangeLog log(model);
    model.runTmuxIntegrationAction(SettingsViewModel::TmuxIntegrationAction::installOrMigrate);
    EXPECT_TRUE(model.isRunningTmuxIntegrationAction()) << "set before anything else runs";
    // Results arrive through the event loop, so the test has to pump it. Waiting for the flag is
    // enough because it is the last field to change.
    ASSERT_TRUE(test::processEventsUntil([&] { return !model.isRunningTmuxIntegrationAction(); }));
    EXPECT_EQ(log.entries, (QStringList{u"tmux busy on"_s, u"tmux status installed"_s,
                                        u"tmux message Tmux integration installed."_s, u"tmux busy off"_s}));
    EXPECT_EQ(fakes.calls(), (QStringList{u"install tmux"_s, u"detect tmux"_s}));

    // The next action clears the message at once; a refresh leaves it.
    log.entries.clear();
    // Changed between two actions, while no worker reads them.
    fakes.tmuxStatus.state = TmuxIntegrationStatus::State::notInstalled;
    fakes.tmuxResult = {false, QStringLiteral("Uninstall failed: busy")};
    model.runTmuxIntegrationAction(SettingsViewModel::TmuxIntegrationAction::uninstall);
    // Checked before any event is processed, so both entries come from the call itself. The first
    // action logged no "message none", as there was no message yet to clear.
    EXPECT_EQ(log.entries, (QStringList{u"tmux busy on"_s, u"tmux message none"_s}));
    ASSERT_TRUE(test::processEventsUntil([&] { return !model.isRunningTmuxIntegrationAction(); }));
    log.entries.clear();
    // Differs from the stored notInstalled, so the refresh has a change to announce.
    fakes.tmuxStatus.state = TmuxIntegrationStatus::State::partial;
    model.refreshTmuxIntegrationStatus();
    // A refresh sets no busy flag, so the test waits for the first entry instead.
    ASSERT_TRUE(test::processEventsUntil([&] { return !log.entries.isEmpty(); }));
    EXPECT_EQ(log.entries, QStringList{u"tmux status partial"_s});
    EXPECT_EQ(model.tmuxIntegrationMessage(), u"Uninstall failed: busy");
}

// Each kind of action has its own busy flag: a tmux and a service action run side by side, while a
// second of the same kind is dropped, not queued, even if it asks for the opposite.
TEST(SettingsViewModel, ASecondStartWhileAnActionRunsIsIgnored)
{
    test::FakeSettingsServices fakes;
    fakes.holdActions();
    SettingsViewModel model(fakes.services(), SettingsPage::setup);
    model.runTmuxIntegrationAction(SettingsViewModel::TmuxIntegrationAction::installOrMigrate);
    model.runTmuxIntegrationAction(SettingsViewModel::TmuxIntegrationAction::uninstall);
    model.runCompilerAPIServiceAction(SettingsViewModel::CompilerAPIServiceAction::uninstall);
    model.runCompilerAPIServiceAction(SettingsViewModel::CompilerAPIServiceAction::install);
    // Two held actions mean that the first start of each kind has reached its worker. Both second
    // starts were made before that and had their chance to slip in.
    ASSERT_TRUE(test::processEventsUntil([&] { return fakes.heldCount() == 2; }));
    fakes.releaseActions();
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return !model.isRunningTmuxIntegrationAction() && !model.isRunningCompilerAPIServiceAction(); }));
    // Counted after both flags have fallen, so a start that had been queued instead of ignored
    // would have a chance to show.
    EXPECT_EQ(fakes.count(u"install tmux"_s), 1);
    EXPECT_EQ(fakes.count(u"uninstall tmux"_s), 0);
    EXPECT_EQ(fakes.count(u"uninstall service"_s), 1);
    EXPECT_EQ(fakes.count(u"install service"_s), 0);
    EXPECT_EQ(fakes.count(u"release listener"_s), 0) << "an uninstall leaves the listener alone";
}

// The same install runs twice, first failing and then succeeding. The faked state is installed
// both times, so it is the action's result, not the detected status, that decides whether the
// listener is asked for again.
TEST(SettingsViewModel, AnInstallReleasesTheListenerFirstAndAFailedOneAsksForItAgain)
{
    test::FakeSettingsServices fakes;
    fakes.serviceState = CompilerAPIServiceInstallStatus::State::installed;
    fakes.serviceResult = {false, QStringLiteral("Install failed: Failed to connect to bus")};
    SettingsViewModel model(fakes.services(), SettingsPage::setup);
    ChangeLog log(model);
    model.runCompilerAPIServiceAction(SettingsViewModel::CompilerAPIServiceAction::install);
    // No event has been processed yet, so the release happens inside the call itself.
    EXPECT_EQ(fakes.calls(), QStringList{u"release listener"_s}) << "at once, before the install";
    ASSERT_TRUE(test::processEventsUntil([&] { return !model.isRunningCompilerAPIServiceAction(); }));
    // The full order of a failed install. The listener is asked for before the busy flag falls,
    // which is why it is already in the log here.
    EXPECT_EQ(fakes.calls(), (QStringList{u"release listener"_s, u"context"_s, u"install service"_s,
                                          u"service status"_s, u"start listener"_s}));
    EXPECT_EQ(log.entries,
              (QStringList{u"service busy on"_s, u"service status installed"_s,
                           u"service message Install failed: Failed to connect to bus"_s, u"service busy off"_s}));

    fakes.clearCalls();
    fakes.serviceResult = {true, QStringLiteral("Compiler API background service installed.")};
    model.runCompilerAPIServiceAction(SettingsViewModel::CompilerAPIServiceAction::install);
    ASSERT_TRUE(test::processEventsUntil([&] { return !model.isRunningCompilerAPIServiceAction(); }));
    // Not checked too early: the failed run above shows that a restart would have been logged
    // before the flag fell.
    EXPECT_EQ(fakes.count(u"start listener"_s), 0) << "a successful install leaves the port to the service";
    EXPECT_EQ(model.compilerAPIServiceMessage(), u"Compiler API background service installed.");
}

// Destroys the model at two points, while its actions are held in their workers and right after a
// start. Neither may cancel the install or lose the request for the listener, or the port would be
// left with nobody serving it.
TEST(SettingsViewModel, WorkOutlivesItsModelAndAFailedInstallStillRestoresTheListener)
{
    test::FakeSettingsServices fakes;
    // A failure is needed here, since a successful install would not ask for the listener.
    fakes.serviceResult = {false, QStringLiteral("Install failed: no")};
    fakes.holdActions();
    auto model = std::make_unique<SettingsViewModel>(fakes.services(), SettingsPage::setup);
    model->runCompilerAPIServiceAction(SettingsViewModel::CompilerAPIServiceAction::install);
    model->runTmuxIntegrationAction(SettingsViewModel::TmuxIntegrationAction::installOrMigrate);
    // Makes sure both workers are inside their actions before the model goes.
    ASSERT_TRUE(test::processEventsUntil([&] { return fakes.heldCount() == 2; }));
    // Must return while the actions are still held. A destructor that waited for them would hang
    // here, as the release comes after it.
    model.reset();
    fakes.releaseActions();
    EXPECT_TRUE(test::processEventsUntil([&] { return fakes.count(u"start listener"_s) == 1; }));
    // The detection that follows a tmux action runs too, though no model is left to store its
    // status.
    EXPECT_TRUE(test::processEventsUntil([&] { return fakes.count(u"detect tmux"_s) == 1; }));

    // A model gone before the port wait ended: the install still runs to its end.
    fakes.clearCalls();
    // The gate has stayed open since the release above, so this install is not held.
    model = std::make_unique<SettingsViewModel>(fakes.services(), SettingsPage::setup);
    model->runCompilerAPIServiceAction(SettingsViewModel::CompilerAPIServiceAction::install);
    // No event is processed between the start and this line, so the model is gone while the
    // install has barely begun.
    model.reset();
    // The request for the listener comes after the failed install, so once it is logged the count
    // of installs below is final.
    EXPECT_TRUE(test::processEventsUntil([&] { return fakes.count(u"start listener"_s) == 1; }));
    EXPECT_EQ(fakes.count(u"install service"_s), 1);
}

} // namespace
} // namespace qm
