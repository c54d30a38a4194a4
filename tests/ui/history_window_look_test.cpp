/*
 * Shows the sample history in a real window and saves four pictures for each of two themes: the
 * focus timeline, the actions, a wide window and a search without matches. Without the environment
 * variable the test is reported as skipped.
 */
#include "history_window_test_support.h"

#include "ui/history/history_window.h"
#include "ui/history/history_window_view.h"
#include "ui/kit/themed_window_chrome.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

class HistoryWindowLook : public test::HistoryUiTest {};

// Not an assertion: pictures of the window for people to look at, written when
// QM_SAVE_GRABS is set.
TEST_F(HistoryWindowLook, SavesPicturesOfTheSampleHistory)
{
    if (!qEnvironmentVariableIsSet("QM_SAVE_GRABS"))
        GTEST_SKIP() << "set QM_SAVE_GRABS to write the pictures";
    history.entries = test::sampleHistory(now);
    for (const QString &themeID : {QStringLiteral("codex-light"), QStringLiteral("codex-dark")}) {
        // The theme is selected before the window is built, and each round builds a new window, so
        // no mode or search carries over from the previous theme.
        this->theme().setSelectedThemeID(themeID);
        HistoryWindow window(modelDependencies(), this->theme(), UserDefaults(QDir::homePath() + "/look.conf"));
        configureThemedWindowChrome(&window, this->theme());
        window.resize(960, 660);
        window.show();
        window.view()->reload();
        // Layout and painting need the event loop, so each change is followed by a short wait
        // before its picture.
        test::processEventsFor(100);
        test::saveGrab(&window, QStringLiteral("history-focus-") + themeID);
        window.view()->model().setTimelineMode(HistoryTimelineMode::actions);
        test::processEventsFor(100);
        test::saveGrab(&window, QStringLiteral("history-actions-") + themeID);
        window.view()->model().setTimelineMode(HistoryTimelineMode::focus);
        window.resize(1300, 760);
        test::processEventsFor(100);
        test::saveGrab(&window, QStringLiteral("history-wide-") + themeID);
        // No sample entry contains this text, so the picture shows the empty result.
        window.view()->model().setSearchQuery(QStringLiteral("zzz"));
        test::processEventsFor(50);
        test::saveGrab(&window, QStringLiteral("history-nomatch-") + themeID);
    }
}

} // namespace
} // namespace qm
