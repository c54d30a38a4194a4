// Spans the retention or the cap removed stay removed: no copy the history reads or keeps
// brings one back at a later start, whatever retention that start has. The table
// remembers the ids it deleted for as long as a copy may hold them; focus-history.json
// loses what the table holds; the older copies are left as they are.

#include "history_test_support.h"

#include "history/focus_span_json_file.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::idsOf;

// 300 closed spans, one a day, the newest ending an hour before `now`.
struct DailyHistory {
    static constexpr double now = 800000000;
    static constexpr double day = 86400;
    QList<FocusSpan> spans;
    QStringList lastWeek; // the ids seven days keep

    DailyHistory()
    {
        const FocusSnapshot s = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
        for (int i = 299; i >= 0; --i) {
            const double end = now - i * day - 3600;
            spans.append(test::span(test::uuid(300 - i), end - 600, end, s));
            if (i < 7)
                lastWeek.append(test::uuid(300 - i));
        }
    }
};

void writeSpans(const QString &path, const QList<FocusSpan> &spans)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    test::writeFile(path, focusSpanJSONFileBytes(spans));
}

QStringList startWith(test::StoreHarness &h, FocusHistoryRetentionPolicy policy)
{
    FocusHistoryStore::persistRetentionPolicy(policy, h.defaults);
    auto &store = h.open();
    EXPECT_TRUE(store.flushDatabaseWrites());
    const QStringList ids = idsOf(store.spans().toList());
    store.close();
    h.store.reset();
    return ids;
}

TEST(FocusHistoryRemovedSpans, NoCopyBringsBackWhatTheRetentionRemoved)
{
    struct Case {
        const char *name;
        bool inTable;       // the table held the spans before the first start
        const char *copyAt; // where a copy of every span lies, in the harness's folder
        bool copyIsKept;    // the program leaves that copy as it is
    };
    const Case cases[] = {
        {"focus-history.json, spilled by a quit", true, "focus-history.json", false},
        {"focus-history.json, of spans the table never had", false, "focus-history.json", false},
        {"an older copy", true, "focus-history.json.bak", true},
        {"an older copy of spans the table never had", false, "focus-history.json.bak", true},
        {"the legacy folder's copy", true, "legacy/focus-history.json", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedTimeZone zone("UTC");
        test::StoreHarness h;
        h.clock = Date::fromReferenceSeconds(DailyHistory::now);
        const DailyHistory history;
        if (c.inTable) {
            ASSERT_TRUE(h.database().upsertSpans(history.spans));
        }
        const QString copy = h.folder + u'/' + QString::fromLatin1(c.copyAt);
        writeSpans(copy, history.spans);
        const QByteArray copyBytes = test::readFile(copy);

        EXPECT_EQ(startWith(h, FocusHistoryRetentionPolicy::sevenDays), history.lastWeek);
        for (const auto policy : {FocusHistoryRetentionPolicy::ninetyDays, FocusHistoryRetentionPolicy::forever})
            EXPECT_EQ(startWith(h, policy), history.lastWeek) << rawValue(policy).toStdString();
        EXPECT_EQ(idsOf(h.database().loadSpans()), history.lastWeek);
        if (c.copyIsKept)
            EXPECT_EQ(test::readFile(copy), copyBytes) << "an older copy is only read";
        else
            EXPECT_FALSE(QFileInfo::exists(copy)) << "everything it held is in the table, or removed";
    }
}

// The table remembers a removal only while a copy may hold the span: once the last copy
// is gone, a start forgets it; a copy that cannot be read may hold any of them.
TEST(FocusHistoryRemovedSpans, RemovalsAreForgottenOnlyOnceNoCopyMayHoldThem)
{
    test::ScopedTimeZone zone("UTC");
    test::StoreHarness h;
    h.clock = Date::fromReferenceSeconds(DailyHistory::now);
    const DailyHistory history;
    ASSERT_TRUE(h.database().upsertSpans(history.spans));
    const QString older = h.folder + QStringLiteral("/focus-history.json.bak");
    writeSpans(older, history.spans.mid(0, 10));
    startWith(h, FocusHistoryRetentionPolicy::sevenDays);
    ASSERT_EQ(h.database().removedSpanIDs().value_or(QSet<QString>()).size(), 293);

    startWith(h, FocusHistoryRetentionPolicy::sevenDays);
    const QStringList oldest = idsOf(history.spans.mid(0, 10));
    const QSet<QString> copied(oldest.cbegin(), oldest.cend());
    EXPECT_EQ(h.database().removedSpanIDs(), copied) << "what the older copy holds is remembered";

    test::writeFile(older, QByteArrayLiteral("[{\"id\":"));
    startWith(h, FocusHistoryRetentionPolicy::sevenDays);
    EXPECT_EQ(h.database().removedSpanIDs(), copied) << "a copy that cannot be read may hold them";

    QFile::remove(older);
    EXPECT_EQ(startWith(h, FocusHistoryRetentionPolicy::forever), history.lastWeek);
    EXPECT_EQ(h.database().removedSpanIDs(), QSet<QString>());
}

} // namespace
} // namespace qm
