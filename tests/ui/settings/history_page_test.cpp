// The History page's retention: a choice is shown, stored with its migration flag,
// then prunes the closed spans past the new window, keeping the open one, and
// announces the change once; a longer policy brings nothing back.

#include "history/history_test_support.h"
#include "ui/settings/history_retention_card.h"
#include "ui/settings/settings_view_model.h"

#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

TEST(HistoryRetentionCard, SevenDaysStoresBothKeysPrunesClosedSpansKeepsTheOpenOneAndPostsOnce)
{
    test::StoreHarness h;
    // The card prunes at the moment it is chosen: the store's clock is that moment too, so
    // that the open span started before it (a span started after it is closed at load).
    h.clock = Date::now();
    const double day = 86400;
    const double now = h.clock.referenceSeconds();
    const FocusSnapshot pane = test::paneSnapshot(u"%1"_s, u"/work/a"_s);
    // The open span is the focus of the moment, the last one, here eight days long.
    ASSERT_TRUE(h.database().upsertSpans({test::span(test::uuid(1), now - 200 * day, now - 200 * day + 60, pane),
                                          test::span(test::uuid(2), now - 10 * day, now - 10 * day + 60, pane),
                                          test::span(test::uuid(3), now - 9 * day, now - 8 * day - 60, pane),
                                          test::span(test::uuid(4), now - 8 * day, std::nullopt, pane)}));
    FocusHistoryStore &history = h.open();
    ASSERT_EQ(history.spans().size(), 4);
    SettingsViewModel model(SettingsServices{}, SettingsPage::history);
    HistoryRetentionCard card(model, history);
    QComboBox *picker = card.picker();
    QStringList labels;
    for (int i = 0; i < picker->count(); ++i)
        labels.append(picker->itemText(i));
    EXPECT_EQ(labels, (QStringList{u"7 Days"_s, u"30 Days"_s, u"90 Days"_s, u"180 Days"_s, u"365 Days"_s, u"Forever"_s}));
    EXPECT_EQ(picker->currentText(), u"Forever");

    test::ChangeCounter changes(history);
    picker->setCurrentIndex(0);
    emit picker->activated(0);
    EXPECT_EQ(model.historyRetentionPolicy(), FocusHistoryRetentionPolicy::sevenDays);
    EXPECT_EQ(h.defaults.string(FocusHistoryStore::retentionPolicyKey), u"sevenDays"_s);
    EXPECT_TRUE(h.defaults.boolean(FocusHistoryStore::migratedLegacyThirtyDayRetentionKey));
    QStringList kept;
    for (const FocusSpan &span : history.spans())
        kept.append(span.id);
    EXPECT_EQ(kept, QStringList{test::uuid(4)}) << "the open span stays whatever its age; the closed ones ended "
                                                    "before the cut-off";
    EXPECT_EQ(changes.count(), 1);
    ASSERT_TRUE(history.flushDatabaseWrites());

    picker->setCurrentIndex(1);
    emit picker->activated(1);
    EXPECT_EQ(h.defaults.string(FocusHistoryStore::retentionPolicyKey), u"thirtyDays"_s);
    EXPECT_EQ(FocusHistoryStore::loadRetentionPolicy(h.defaults), FocusHistoryRetentionPolicy::thirtyDays)
        << "the flag keeps a chosen 30 days from becoming Forever";
    EXPECT_EQ(changes.count(), 1) << "a longer policy brings nothing back and posts nothing";
}


} // namespace
} // namespace qm
