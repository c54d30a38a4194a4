#include "history_test_support.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Recording = FocusHistoryStore::Recording;

FocusSnapshot paneA()
{
    return test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
}

FocusSnapshot paneB()
{
    return test::paneSnapshot(QStringLiteral("%2"), QStringLiteral("/work/b"));
}

// The background service's store beside the application's, over the same folder.
struct ServiceHarness {
    test::StoreHarness app;
    QString serviceDailyPath = test::makeTempFolder(QStringLiteral("service")) + QStringLiteral("/daily.json");
    std::unique_ptr<DailyProjectActivityStore> serviceDaily;
    std::unique_ptr<FocusHistoryStore> service;

    FocusHistoryStore &openService()
    {
        service.reset();
        serviceDaily = std::make_unique<DailyProjectActivityStore>(serviceDailyPath,
                                                                   DailyProjectActivityStore::Writes::atStartOnly);
        auto c = app.configuration(Recording::readsOnly);
        c.dailyProjectActivityStore = serviceDaily.get();
        service = std::make_unique<FocusHistoryStore>(std::move(c));
        return *service;
    }
};

QByteArray databaseBytes(const QString &path)
{
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadOnly);
    SqliteStatement rows = db->prepare(QStringLiteral("SELECT id, updated_at, span_json FROM focus_spans ORDER BY id"));
    QByteArray all;
    while (rows.step() == SqliteStatement::Step::Row)
        all += rows.text(0).toUtf8() + QByteArray::number(rows.real(1), 'g', 17) + rows.blob(2);
    return all;
}

TEST(HeadlessFocusHistory, NeverWritesSpansButFollowsTheApplication)
{
    test::ScopedTimeZone zone("UTC");
    ServiceHarness h;
    auto &app = h.app.open();
    const Date t0 = Date::fromReferenceSeconds(800000000);
    app.recordFocusChange(std::nullopt, paneA(), QStringLiteral("hook"), t0);
    ASSERT_TRUE(app.flushDatabaseWrites());

    auto &service = h.openService();
    test::ChangeCounter serviceChanges(service);
    ASSERT_EQ(service.spans().size(), 1);
    const QByteArray before = databaseBytes(h.app.databasePath());

    // The service refreshes its copy of the open span, records, suspends: nothing reaches the table.
    FocusSnapshot busier = paneA();
    busier.toolCallCount = 9;
    service.refreshActiveFocus(busier);
    service.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(5));
    service.suspendActiveFocus(t0.addingSeconds(6), QStringLiteral("user_idle"));
    service.closeActiveSpan(QStringLiteral("app_terminated"), t0.addingSeconds(7));
    EXPECT_EQ(databaseBytes(h.app.databasePath()), before);
    EXPECT_EQ(service.spans(), app.spans());

    // The application moves on; once its writer has committed, the service's next
    // answer shows it.
    app.recordFocusChange(paneA(), paneB(), QStringLiteral("hook"), t0.addingSeconds(600));
    ASSERT_TRUE(app.flushDatabaseWrites());
    const auto rows = service.timelineEntries(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                              t0.addingSeconds(700));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].endedBecause, QStringLiteral("focus_changed"));
    EXPECT_EQ(service.spans(), app.spans());
    EXPECT_EQ(serviceChanges.count(), 1);

    // It counts the closed span for its answers, in memory only.
    EXPECT_EQ(h.serviceDaily->snapshot(t0).records.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(h.serviceDailyPath));
    const auto summary = service.refreshActiveFocus(paneA());
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->lastUnfocusedAt, t0.addingSeconds(600));
}

TEST(HeadlessFocusHistory, ImportsOlderJsonCopiesAtStartLikeTheApplication)
{
    ServiceHarness h;
    const FocusSpan legacy = test::span(test::uuid(1), 100, 200, paneA());
    test::writeFile(h.app.folder + QStringLiteral("/legacy/focus-history.json"),
                    QJsonDocument(QJsonArray{legacy.toJson()}).toJson());
    auto &service = h.openService();
    EXPECT_EQ(service.spans().toList(), QList<FocusSpan>{legacy});
    EXPECT_EQ(h.app.database().loadSpans(), QList<FocusSpan>{legacy});
}

} // namespace
} // namespace qm
