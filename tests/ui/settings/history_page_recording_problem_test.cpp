// The History page's one line about the history's file: why it cannot be written, or that
// it was damaged and moved aside; shown once the history's load has looked at the file,
// and only then.

#include "../recording_desktop_actions.h"
#include "support/damaged_sqlite_file.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_pages.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_view_model.h"

#include <QtCore/QDir>
#include <QtCore/QUuid>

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
        auto *line = page.findChild<SettingsLabel *>(u"historyStorageStatus"_s);
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->isHidden()) << "nothing known before the load";

        ASSERT_TRUE(test::processEventsUntil([&] { return f.history->isLoaded(); }));
        EXPECT_EQ(line->isHidden(), usable);
        if (!usable) {
            EXPECT_EQ(line->text(), u"History is not being recorded: "_s + path + u" is a folder."_s);
        }
    }
}

TEST(HistoryPage, SaysThatADamagedHistoryWasMovedAsideAndWhatCameAcross)
{
    test::StoreFixture f;
    f.historyLoading = FocusHistoryStore::Loading::inBackground;
    const QString path = f.path(u"focus-history.sqlite"_s);
    FocusSnapshot snapshot;
    snapshot.focusSource = FocusSourceKind::tmux;
    snapshot.focusIdentifier = u"%1"_s;
    QList<FocusSpan> spans;
    for (int i = 0; i < 3; ++i) {
        const Date start = Date::fromReferenceSeconds(790000000 + i * 60);
        spans.append(FocusSpan{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), start,
                               start.addingSeconds(30), u"hook"_s, u"focus_changed"_s, snapshot, snapshot});
    }
    ASSERT_TRUE(FocusHistoryDatabase(path).upsertSpans(spans));
    // An index page: the rows themselves all come across.
    test::zeroSqlitePage(path, test::sqliteRootPage(path, u"idx_focus_spans_started_at"_s));

    SidebarStore &store = f.application();
    SettingsViewModel model(SettingsServices{}, SettingsPage::history);
    test::RecordingDesktopActions desktop;
    SettingsPageScaffold page;
    SettingsPages::buildHistoryTab(page, SettingsPageContext{store, nullptr, model, desktop, f.history.get()});
    auto *line = page.findChild<SettingsLabel *>(u"historyStorageStatus"_s);
    ASSERT_TRUE(line);
    ASSERT_TRUE(test::processEventsUntil([&] { return f.history->isLoaded(); }));
    const QStringList aside = QDir(f.folder).entryList({u"focus-history.unreadable-*.sqlite"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(), u"The history database was damaged and was moved aside as "_s + aside.first()
                                + u"; 3 of its spans were carried into a new one."_s);
}

} // namespace
} // namespace qm
