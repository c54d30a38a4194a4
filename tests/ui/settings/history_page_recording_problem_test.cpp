// The History page's one line about the history's files: why it cannot be written, that
// it was damaged and moved aside, and where spans it cannot show are; shown once the
// history's load has looked at the files, and only then.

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
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Settings > History over the fixture's application store and history.
struct HistoryTab {
    SettingsViewModel model{SettingsServices{}, SettingsPage::history};
    test::RecordingDesktopActions desktop;
    SettingsPageScaffold page;

    explicit HistoryTab(test::StoreFixture &f)
    {
        SettingsPages::buildHistoryTab(page, SettingsPageContext{f.application(), nullptr, model, desktop, f.history.get()});
    }
    SettingsLabel *storageStatus() { return page.findChild<SettingsLabel *>(u"historyStorageStatus"_s); }
};

TEST(HistoryPage, SaysInOneLineWhyTheHistoryIsNotBeingRecorded)
{
    for (const bool usable : {true, false}) {
        SCOPED_TRACE(usable ? "usable" : "a folder");
        test::StoreFixture f;
        f.historyLoading = FocusHistoryStore::Loading::inBackground;
        const QString path = f.path(u"focus-history.sqlite"_s);
        if (!usable)
            QDir().mkpath(path);
        HistoryTab tab(f);
        SettingsLabel *line = tab.storageStatus();
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->isHidden()) << "nothing known before the load";

        ASSERT_TRUE(test::processEventsUntil([&] { return f.history->isLoaded(); }));
        EXPECT_EQ(line->isHidden(), usable);
        if (!usable) {
            EXPECT_EQ(line->text(), u"History is not being recorded: "_s + path + u" is a folder."_s);
        }
    }
}

// What came across is what SQLite still reads through the table and its indexes; the
// sentence names the file moved aside, and as where the rest is wherever any may be left.
TEST(HistoryPage, SaysThatADamagedHistoryWasMovedAsideWhatCameAcrossAndWhereTheRestIs)
{
    struct Case {
        const char *damagedPage;
        QString said; // after "The history database was damaged and was moved aside as <name>, kept as it was; "
    };
    const Case cases[] = {
        // The rows themselves all come across.
        {"idx_focus_spans_started_at",
         u"SQLite could still read every span of it, and a new one holds them all (3 spans)."_s},
        // The rows may still lie in the file, but SQLite reaches none of them.
        {"focus_spans",
         u"SQLite could read none of its spans through its table or indexes, so the new one starts empty and they "
         "are all still in <name>."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.damagedPage);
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
        test::zeroSqlitePage(path, test::sqliteRootPage(path, QString::fromLatin1(c.damagedPage)));

        HistoryTab tab(f);
        SettingsLabel *line = tab.storageStatus();
        ASSERT_TRUE(line);
        ASSERT_TRUE(test::processEventsUntil([&] { return f.history->isLoaded(); }));
        const QStringList aside = QDir(f.folder).entryList({u"focus-history.unreadable-*.sqlite"_s}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_FALSE(line->isHidden());
        QString said = c.said;
        EXPECT_EQ(line->text(), u"The history database was damaged and was moved aside as "_s + aside.first()
                                    + u", kept as it was; "_s + said.replace(u"<name>"_s, aside.first()));
    }
}

// A file an earlier start moved aside holds spans the history may not show: the line
// names it, also when this start moved nothing.
TEST(HistoryPage, NamesAFileMovedAsideByAnEarlierStart)
{
    test::StoreFixture f;
    f.historyLoading = FocusHistoryStore::Loading::inBackground;
    const QString aside = u"focus-history.unreadable-20250101T000000Z.sqlite"_s;
    QFile file(f.path(aside));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("damaged") > 0);
    file.close();

    HistoryTab tab(f);
    SettingsLabel *line = tab.storageStatus();
    ASSERT_TRUE(line);
    ASSERT_TRUE(test::processEventsUntil([&] { return f.history->isLoaded(); }));
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(), u"A history file moved aside earlier because it was damaged or could not be read is still in "_s
                                + QFileInfo(f.path(aside)).absolutePath() + u": "_s + aside
                                + u"; any of its spans not shown here are only there."_s);
}

} // namespace
} // namespace qm
