/*
 * Exercises the tmux integration status in two layers. The first tests hand plain facts and a
 * clock to evaluateTmuxIntegrationStatus and read the derived state, the six checks and the next
 * step. The detection tests run detectStatus, which gathers those facts from files in the test
 * home and from tmux commands sent through an injected runner, here a CannedTmux table instead of
 * a real tmux. Files must be written and canned answers set before detectStatus is called.
 */
#include "tmux/tmux_integration_manager.h"
#include "tmux/tmux_integration_status.h"

#include "support/scoped_locale.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace qm {
namespace {

using CheckState = TmuxIntegrationCheck::State;
using State = TmuxIntegrationStatus::State;

// Answers tmux commands from a table (anything else fails) and keeps what it was asked.
struct CannedTmux {
    // The key is the whole command line joined by single spaces and has to match exactly, format
    // strings included. The value holds the exit code, the output and the error text.
    std::map<QString, CommandResult> answers;
    // Shared, so that the runner's copy and the test write to and read from one list; a plain
    // member would stay empty while the copy inside the lambda filled up.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();

    CommandRunner runner() const
    {
        // The answers are copied here, so a change to the table after runner() has been called
        // does not reach that runner.
        return [answers = answers, calls = calls](const QStringList &arguments, double timeout) {
            const QString line = arguments.join(u' ');
            calls->append(line);
            // Checked inside the runner, so each detection test also verifies that every command
            // it sends is given this timeout.
            EXPECT_EQ(timeout, 3) << line.toStdString();
            const auto found = answers.find(line);
            // A command without an entry fails with exit code 1, so a test only lists the commands
            // that should succeed.
            return found != answers.end() ? found->second : CommandResult{1, {}, QStringLiteral("no server running")};
        };
    }
};

// Describes a server with one session; only the two answers that decide whether the hooks count as
// loaded are left to the caller.
CannedTmux runningServer(const QString &hooks, const QString &focusEvents)
{
    return {{{"tmux -V", {0, "tmux 3.3a\n", {}}},
             {"tmux list-sessions -F #{session_name}", {0, "main\n", {}}},
             {"tmux show-hooks -g", {0, hooks, {}}},
             {"tmux show-options -gqv focus-events", {0, focusEvents, {}}}}};
}

// What marks this hook as ours is the script it runs; the same hook name running "echo hi" is not
// counted.
const QString ourHooks = QStringLiteral(
    "after-select-pane[0] run-shell \"~/.quillmarsh/update-context.sh after-select-pane #{q:client_tty}\"\n");

// The detail texts of the six checks, in order, with their verdicts.
using CheckRow = std::pair<CheckState, QString>;
// Pairing verdict and text lets a test compare all the checks at once, in order, and print the
// whole list on a mismatch. Ids and titles are left out, so they need assertions of their own.
QList<CheckRow> rows(const TmuxIntegrationStatus &status)
{
    QList<CheckRow> result;
    for (const auto &check : status.checks)
        result.append({check.state, check.detail});
    return result;
}

// Fills in only the inputs of the evaluation and leaves state, checks and next step to be derived.
// A version of std::nullopt means that tmux is missing, and the defaults describe a stopped server
// with no hook event.
TmuxIntegrationStatus facts(std::optional<QString> version, bool managed, bool legacy, bool conf, bool script,
                            bool server = false, bool loaded = false, std::optional<Date> hookTime = std::nullopt)
{
    TmuxIntegrationStatus f;
    f.tmuxVersion = std::move(version);
    f.managedBlockPresent = managed;
    f.legacyBlockPresent = legacy;
    f.integrationConfPresent = conf;
    f.updateScriptPresent = script;
    f.tmuxServerRunning = server;
    f.hooksLoadedInServer = loaded;
    f.hookContextUpdatedAt = hookTime;
    return f;
}

TEST(TmuxIntegrationStatus, StateFollowsTheFirstMatchingRule)
{
    const QString v = QStringLiteral("tmux 3.3a");
    struct Case { TmuxIntegrationStatus facts; State state; const char *nextStep; };
    // The rows show which rule wins. Missing tmux beats everything on disk. A complete managed
    // install counts as installed even with a legacy block beside it, but once the script is
    // missing the legacy block decides. Without a legacy block, any single leftover piece makes
    // the state partial, and only a bare setup is notInstalled.
    const Case cases[] = {
        {facts(std::nullopt, true, true, true, true), State::tmuxMissing,
         "Install tmux to enable terminal-pane focus tracking. Codex Desktop focus still works without tmux."},
        {facts(v, true, true, true, true), State::installed,
         "Hooks are installed on disk. Start or attach a tmux session, then verify that live hook events are flowing."},
        {facts(v, true, true, true, false), State::legacyInstalled,
         "Legacy hooks are present. Migrate to the managed install so Quillmarsh can verify and repair the setup cleanly."},
        {facts(v, false, false, false, true), State::partial,
         "Managed setup is incomplete. Repair the install to recreate the missing hook files and config block."},
        {facts(v, true, false, false, false), State::partial, nullptr},
        {facts(v, false, false, true, false), State::partial, nullptr},
        {facts(v, false, false, false, false), State::notInstalled,
         "Install the managed hooks, then reload tmux with `tmux source-file ~/.tmux.conf` in an active client."},
    };
    for (const auto &c : cases) {
        const TmuxIntegrationStatus status = evaluateTmuxIntegrationStatus(c.facts, Date::now());
        EXPECT_EQ(status.state, c.state) << rawValue(c.state).toStdString();
        // A null nextStep leaves the text unchecked; those rows share the partial state, whose
        // text the row above them already pins.
        if (c.nextStep) {
            EXPECT_EQ(status.nextStepText, QString::fromUtf8(c.nextStep));
        }
        // The number of checks does not depend on the state, which is what lets other tests pick a
        // check by its index.
        EXPECT_EQ(status.checks.size(), 6);
    }
}

TEST(TmuxIntegrationStatus, ChecksCarryTheirIdsTitlesVerdictsAndTexts)
{
    const QString v = QStringLiteral("tmux 3.3a");
    const TmuxIntegrationStatus missing = evaluateTmuxIntegrationStatus(facts(std::nullopt, false, true, true, false), Date::now());
    QStringList ids, titles;
    for (const auto &check : missing.checks) {
        ids << check.id;
        titles << check.title;
    }
    // The order is part of the contract: tests here read checks by position, such as checks[2] for
    // the assets and checks[5] for the events.
    EXPECT_EQ(ids, (QStringList{"tmux", "config", "assets", "server", "hooks", "events"}));
    EXPECT_EQ(titles, (QStringList{"tmux", "Config", "Hook Assets", "tmux Server", "Loaded Hooks", "Hook Events"}));
    // Without tmux the blocks and files are still reported.
    EXPECT_EQ(rows(missing), (QList<CheckRow>{
                                 {CheckState::fail, "Install tmux to enable pane tracking."},
                                 {CheckState::warning, "Legacy Quillmarsh block still present in ~/.tmux.conf."},
                                 {CheckState::warning, "tmux-integration.conf is present but update-context.sh is missing."},
                                 {CheckState::fail, "tmux is not installed."},
                                 {CheckState::fail, "Install tmux first."},
                                 {CheckState::fail, "Install tmux first."},
                             }));

    // The mirror of the case above: the script exists without the configuration file, which is
    // again a warning, not a failure. With tmux installed but no server running, the last three
    // checks drop from fail to info, since nothing is known to be broken yet.
    const auto noServer = evaluateTmuxIntegrationStatus(facts(v, false, false, false, true), Date::now());
    EXPECT_EQ(rows(noServer), (QList<CheckRow>{
                                  {CheckState::pass, "tmux 3.3a"},
                                  {CheckState::fail, "No Quillmarsh block found in ~/.tmux.conf."},
                                  {CheckState::warning, "update-context.sh is present but tmux-integration.conf is missing."},
                                  {CheckState::info, "No running tmux server detected. Start or attach a session to complete verification."},
                                  {CheckState::info, "Waiting for a running tmux server before hook loading can be verified."},
                                  {CheckState::info, "No tmux server is running, so no live hook events can be emitted yet."},
                              }));

    // With neither file present the assets check fails outright, where one of the two gave a
    // warning. The server runs without the hooks, so loading is a warning, and events stay at info
    // because they depend on it.
    const auto notLoaded = evaluateTmuxIntegrationStatus(facts(v, true, false, false, false, true, false), Date::now());
    EXPECT_EQ(rows(notLoaded), (QList<CheckRow>{
                                   {CheckState::pass, "tmux 3.3a"},
                                   {CheckState::pass, "Managed block present in ~/.tmux.conf."},
                                   {CheckState::fail, "Managed hook assets have not been created yet."},
                                   {CheckState::pass, "Running. Live verification is available."},
                                   {CheckState::warning, "Running tmux server does not have the Quillmarsh hooks loaded yet."},
                                   {CheckState::info, "Hook events cannot be verified until the Quillmarsh hooks are loaded in the tmux server."},
                               }));
    // Both files are now present, so the install is complete on disk and the next step moves on
    // from repairing to reloading the configuration.
    const auto installedNotLoaded = evaluateTmuxIntegrationStatus(facts(v, true, false, true, true, true, false), Date::now());
    EXPECT_EQ(installedNotLoaded.checks[2].state, CheckState::pass);
    EXPECT_EQ(installedNotLoaded.checks[2].detail, "tmux-integration.conf and update-context.sh are present.");
    EXPECT_EQ(installedNotLoaded.nextStepText,
              "Hooks are installed but not loaded in the running tmux server. Reload `~/.tmux.conf`, then verify again.");

    const auto loadedNoEvent = evaluateTmuxIntegrationStatus(facts(v, true, false, true, true, true, true), Date::now());
    EXPECT_EQ(loadedNoEvent.checks[4], (TmuxIntegrationCheck{"hooks", "Loaded Hooks", "Managed hooks are loaded in the running tmux server.", CheckState::pass}));
    // Once the hooks are loaded an event can be expected, so its absence rises from info to a
    // warning.
    EXPECT_EQ(loadedNoEvent.checks[5], (TmuxIntegrationCheck{"events", "Hook Events", "No hook event captured yet. Focus a tmux pane after loading the hooks.", CheckState::warning}));
    EXPECT_EQ(loadedNoEvent.nextStepText,
              "Hooks are loaded. Focus a tmux pane to generate a fresh hook event and confirm live tracking.");
}

TEST(TmuxIntegrationStatus, AHookEventIsRecentUpToFifteenMinutesIncludingTheFuture)
{
    // The check text contains a formatted time, so the locale is fixed to keep the expected
    // "14:05" independent of the machine.
    const test::ScopedLocale british(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Built from local time, so the clock shown is 14:05 in whatever time zone the test runs. The
    // 30 seconds do not appear in the text.
    const Date hookTime = Date::fromDateTime(QDateTime(QDate(2026, 3, 1), QTime(14, 5, 30), Qt::LocalTime));
    const char *healthy = "Tmux integration is healthy. Focus changes should update Quillmarsh immediately.";
    const char *stale = "Hooks are loaded. Focus a tmux pane to generate a fresh hook event and confirm live tracking.";
    struct Case { double secondsLater; CheckState verdict; const char *detail; const char *nextStep; };
    // The limit is inclusive: 15 minutes are 900 seconds, which still pass, while 901 give a
    // warning. At -60 the event lies a minute ahead of the current time, and it counts as recent
    // instead of being rejected.
    const Case cases[] = {
        {900, CheckState::pass, "Last hook event received at 14:05.", healthy},
        {-60, CheckState::pass, "Last hook event received at 14:05.", healthy},
        {901, CheckState::warning, "Last hook event was at 14:05. Focus a tmux pane to verify live updates.", stale},
    };
    for (const auto &c : cases) {
        const auto status = evaluateTmuxIntegrationStatus(facts("tmux 3.3a", true, false, true, true, true, true, hookTime),
                                                          hookTime.addingSeconds(c.secondsLater));
        // The state stays installed even for a stale event; age affects only the events check and
        // the next step.
        EXPECT_EQ(status.state, State::installed);
        EXPECT_EQ(status.checks[5], (TmuxIntegrationCheck{"events", "Hook Events", c.detail, c.verdict})) << c.secondsLater;
        EXPECT_EQ(status.nextStepText, QString::fromUtf8(c.nextStep)) << c.secondsLater;
    }
    // The C locale reads the same clock as every other time shown, not QLocale's "14:05:30".
    const test::ScopedLocale cLocale(QLocale::c());
    const auto inC = evaluateTmuxIntegrationStatus(facts("tmux 3.3a", true, false, true, true, true, true, hookTime), hookTime);
    // The character before PM is U+202F, a narrow no-break space, so an ordinary space in the
    // expected text would not match.
    EXPECT_EQ(inC.checks[5].detail, "Last hook event received at 2:05" + QString(QChar(0x202F)) + "PM.");
    // With the server gone an old hook time is only information.
    const auto gone = evaluateTmuxIntegrationStatus(facts("tmux 3.3a", true, false, true, true, false, false, hookTime), hookTime);
    EXPECT_EQ(gone.checks[5].state, CheckState::info);
}

TEST(TmuxIntegrationStatus, UnknownPlaceholderAndRawValues)
{
    const TmuxIntegrationStatus unknown = TmuxIntegrationStatus::unknown();
    EXPECT_EQ(unknown.state, State::notInstalled);
    EXPECT_EQ(unknown, TmuxIntegrationStatus{});
    // The placeholder's state equals that of a real notInstalled result, so the empty list of
    // checks is what tells them apart: an evaluated status has six.
    EXPECT_TRUE(unknown.checks.isEmpty());
    EXPECT_EQ(unknown.nextStepText, std::nullopt);

    for (State s : {State::installed, State::notInstalled, State::legacyInstalled, State::partial, State::tmuxMissing})
        EXPECT_EQ(tmuxIntegrationStatusStateFromRawValue(rawValue(s)), s);
    EXPECT_EQ(rawValue(State::legacyInstalled), "legacyInstalled");
    EXPECT_EQ(rawValue(CheckState::warning), "warning");
    EXPECT_EQ(tmuxIntegrationCheckStateFromRawValue(u"info"), CheckState::info);
    // Text that matches no state gives no value instead of a default, and a capital first letter
    // is enough to miss.
    EXPECT_EQ(tmuxIntegrationStatusStateFromRawValue(u"Installed"), std::nullopt);
}

TEST(TmuxIntegrationDetection, WithoutTmuxAsksNoServerButStillReportsFiles)
{
    // The single line "x" between the markers is enough: a block is recognised by its markers, not
    // by its content.
    test::writeFile(test::testHome() + "/.tmux.conf", "# BEGIN quillmarsh\nx\n# END quillmarsh\n");
    test::writeFile(test::testHome() + "/.quillmarsh/update-context.sh", "#!/bin/sh\n");
    CannedTmux tmux; // every command fails, as with no tmux at all
    const TmuxIntegrationStatus status = TmuxIntegrationManager::detectStatus(tmux.runner());
    // One failed version query ends the questions to tmux, while the files are still examined
    // below.
    EXPECT_EQ(*tmux.calls, QStringList{"tmux -V"});
    EXPECT_EQ(status.state, State::tmuxMissing);
    EXPECT_EQ(status.tmuxVersion, std::nullopt);
    EXPECT_TRUE(status.managedBlockPresent);
    EXPECT_TRUE(status.updateScriptPresent);
    EXPECT_FALSE(status.integrationConfPresent);
    EXPECT_EQ(status.checks[1].state, CheckState::pass);
    EXPECT_EQ(status.checks[2].state, CheckState::warning);
}

TEST(TmuxIntegrationDetection, HooksCountAsLoadedOnlyWithOurScriptAndFocusEventsOn)
{
    // Both conditions are needed: our script in the hook listing and focus-events switched on. The
    // second and third rows each break one of them.
    struct Case { QString hooks; QString focusEvents; bool loaded; };
    const Case cases[] = {
        {ourHooks, "on\n", true},
        {ourHooks, "off\n", false},
        {"after-select-pane[0] run-shell \"echo hi\"\n", "on\n", false},
    };
    for (const auto &c : cases) {
        const auto status = TmuxIntegrationManager::detectStatus(runningServer(c.hooks, c.focusEvents).runner());
        EXPECT_TRUE(status.tmuxServerRunning);
        EXPECT_EQ(status.hooksLoadedInServer, c.loaded) << c.hooks.toStdString() << c.focusEvents.toStdString();
    }

    // A failing show-hooks needs no second question.
    CannedTmux noHooks = runningServer(ourHooks, "on");
    // Replaced before runner() copies the table, so the failure reaches the detection.
    noHooks.answers["tmux show-hooks -g"] = {1, {}, "error"};
    EXPECT_FALSE(TmuxIntegrationManager::detectStatus(noHooks.runner()).hooksLoadedInServer);
    EXPECT_FALSE(noHooks.calls->contains("tmux show-options -gqv focus-events"));
}

TEST(TmuxIntegrationDetection, EmptyVersionOutputStillMeansInstalled)
{
    // The blanks are trimmed to an empty string, which is still a value: a successful exit code,
    // not the text, shows that tmux is there. Listing sessions has no answer and fails, so the
    // server counts as stopped. The notInstalled result also relies on a test home without the
    // block or the hook files.
    CannedTmux tmux{{{"tmux -V", {0, "  \n", {}}}}};
    const auto status = TmuxIntegrationManager::detectStatus(tmux.runner());
    EXPECT_EQ(status.tmuxVersion, QString());
    EXPECT_EQ(status.state, State::notInstalled);
    EXPECT_EQ(status.checks[0], (TmuxIntegrationCheck{"tmux", "tmux", "", CheckState::pass}));
    EXPECT_FALSE(status.tmuxServerRunning);
}

TEST(TmuxIntegrationDetection, ReadsTheHookTimeAndIgnoresAnUnreadableConfiguration)
{
    test::writeFile(test::testHome() + "/.quillmarsh/hook-context", "quillmarsh-v2");
    // An hour is 3600 seconds, well past the 900 within which an event counts as recent.
    const QDateTime modified = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QFile hookFile(test::testHome() + "/.quillmarsh/hook-context");
    ASSERT_TRUE(hookFile.open(QIODevice::ReadWrite));
    // Set after the content is written, because writing would move the modification time back to
    // the present.
    ASSERT_TRUE(hookFile.setFileTime(modified, QFileDevice::FileModificationTime));
    hookFile.close();
    // Not UTF-8: reads as a file without blocks.
    test::writeFile(test::testHome() + "/.tmux.conf", "# BEGIN quillmarsh\n\xff\n# END quillmarsh\n");

    const auto status = TmuxIntegrationManager::detectStatus(runningServer(ourHooks, "on").runner());
    ASSERT_TRUE(status.hookContextUpdatedAt.has_value());
    // The tolerance of one second covers the fraction that toSecsSinceEpoch drops.
    EXPECT_NEAR(status.hookContextUpdatedAt->secondsSince1970(), modified.toSecsSinceEpoch(), 1);
    // The byte 0xff is never valid in UTF-8, so the block goes unseen even though both marker
    // lines are intact.
    EXPECT_FALSE(status.managedBlockPresent);
    EXPECT_EQ(status.checks[5].state, CheckState::warning); // loaded, but the last event is an hour old
}

} // namespace
} // namespace qm
