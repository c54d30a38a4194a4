// The History page's one line about a history file that cannot be written: shown once
// the history's load has looked at the file, and only then.

#include "../recording_desktop_actions.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_pages.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_view_model.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

TEST(HistoryPage, SaysInOneLineWhyTheHistoryIsNotBeingRecorded)
{
    for (const bool usable : {true, false}) {
        SCOPED_TRACE(usable ? "usable" : "a folder");
        test::StoreFixture f;
        f.historyLoading = FocusHistoryStore::Loading::inBackground;
        const QString path = f.path(u"focus-history.sqlite"_s);
        if (!usable)
            QDir().mkpath(path);
        SidebarStore &store = f.application();
        SettingsViewModel model(SettingsServices{}, SettingsPage::history);
        test::RecordingDesktopActions desktop;
        SettingsPageScaffold page;
        SettingsPages::buildHistoryTab(page, SettingsPageContext{store, nullptr, model, desktop, f.history.get()});
        auto *line = page.findChild<SettingsLabel *>(u"historyRecordingProblem"_s);
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->isHidden()) << "nothing known before the load";

        ASSERT_TRUE(test::processEventsUntil([&] { return f.history->isLoaded(); }));
        EXPECT_EQ(line->isHidden(), usable);
        if (!usable) {
            EXPECT_EQ(line->text(), u"History is not being recorded: "_s + path + u" is a folder."_s);
        }
    }
}

} // namespace
} // namespace qm
