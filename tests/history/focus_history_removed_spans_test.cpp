// Spans the retention or the cap removed stay removed: no copy the history reads or keeps
// brings one back at a later start, whatever retention that start has. The table
// remembers the ids it deleted for good; focus-history.json loses what the table holds;
// the older copies are left as they are.

#include "history_test_support.h"

#include "history/focus_span_json_file.h"

#include <QtCore/QDir>

#include <functional>
#include <unistd.h>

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

// A removal is kept for good: a copy that was out of sight at one start (its folder a
// link to a disk not mounted then, a folder that cannot be searched, a backup put back
// later) brings nothing back when it is there again.
TEST(FocusHistoryRemovedSpans, ACopyOutOfSightForAStartBringsNothingBackLater)
{
    struct Case {
        const char *name;
        std::function<void(const QString &legacy)> hide;
        std::function<void(const QString &legacy)> showAgain;
        bool needsNonRoot = false;
    };
    const QString elsewhere = test::makeTempFolder(QStringLiteral("disk"));
    const Case cases[] = {
        {"the legacy folder is a link to a disk not mounted",
         [&](const QString &legacy) {
             QDir(elsewhere).removeRecursively();
             QDir().rename(legacy, elsewhere);
             QFile::link(elsewhere, legacy);
             QDir().rename(elsewhere, elsewhere + QStringLiteral(".unmounted"));
         },
         [&](const QString &) { QDir().rename(elsewhere + QStringLiteral(".unmounted"), elsewhere); }},
        {"the legacy folder cannot be searched",
         [](const QString &legacy) { QFile::setPermissions(legacy, QFileDevice::Permissions()); },
         [](const QString &legacy) {
             QFile::setPermissions(legacy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
         },
         true},
        {"every copy is gone, then a backup is put back",
         [](const QString &legacy) { QDir().rename(legacy, legacy + QStringLiteral(".away")); },
         [](const QString &legacy) { QDir().rename(legacy + QStringLiteral(".away"), legacy); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0)
            continue; // root searches any folder
        test::ScopedTimeZone zone("UTC");
        test::StoreHarness h;
        h.clock = Date::fromReferenceSeconds(DailyHistory::now);
        const DailyHistory history;
        ASSERT_TRUE(h.database().upsertSpans(history.spans));
        const QString legacy = h.folder + QStringLiteral("/legacy");
        writeSpans(legacy + QStringLiteral("/focus-history.json"), history.spans);
        EXPECT_EQ(startWith(h, FocusHistoryRetentionPolicy::sevenDays), history.lastWeek);

        c.hide(legacy);
        EXPECT_EQ(startWith(h, FocusHistoryRetentionPolicy::sevenDays), history.lastWeek);
        c.showAgain(legacy);
        EXPECT_EQ(startWith(h, FocusHistoryRetentionPolicy::ninetyDays), history.lastWeek);
        EXPECT_EQ(startWith(h, FocusHistoryRetentionPolicy::forever), history.lastWeek);
        EXPECT_EQ(h.database().removedSpanIDs().value_or(QSet<QString>()).size(), 293);
    }
}

} // namespace
} // namespace qm
