// focus-history.json and the older copies at a start: a copy leaves focus-history.json
// only once the table holds its span at least as far as the copy does, or remembers it
// removed; what the history shows is what the table holds with the copies it took.

#include "history_test_support.h"

#include "history/focus_span_json_file.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace qm {
namespace {

using test::idsOf;
using test::span;
using test::uuid;

constexpr double now = 800000000;
constexpr double day = 86400;

FocusSnapshot pane()
{
    return test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
}

// Every row's id and span text, as stored.
QStringList rowTexts(const QString &path)
{
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadOnly);
    SqliteStatement rows = db->prepare(QStringLiteral("SELECT id, span_json FROM focus_spans ORDER BY id"));
    QStringList texts;
    while (rows.step() == SqliteStatement::Step::Row)
        texts.append(rows.text(0) + u' ' + rows.text(1));
    return texts;
}

// A row of `id` whose span_json is `json` as it stands, whatever it holds.
void insertRawRow(const QString &path, const QString &id, double startedAt, const QByteArray &json)
{
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::ReadWriteCreate);
    SqliteStatement insert =
        db->prepare(QStringLiteral("INSERT INTO focus_spans VALUES (?, ?, NULL, NULL, NULL, 'vscode', NULL, ?, 0)"));
    insert.bind(1, id);
    insert.bind(2, Date::fromReferenceSeconds(startedAt).secondsSince1970());
    insert.bind(3, json);
    ASSERT_EQ(insert.step(), SqliteStatement::Step::Done);
}

QStringList startWith(test::StoreHarness &h, FocusHistoryRetentionPolicy policy, std::optional<QString> *leftOut = nullptr)
{
    FocusHistoryStore::persistRetentionPolicy(policy, h.defaults);
    auto &store = h.open();
    EXPECT_TRUE(store.flushDatabaseWrites());
    if (leftOut)
        *leftOut = store.leftOutSpansMessage();
    QStringList shown;
    for (const FocusSpan &span : store.spans())
        shown.append(span.id + (span.endedAt ? QStringLiteral(" ended ") + QString::number(span.endedAt->referenceSeconds(), 'f', 0)
                                             : QStringLiteral(" open")));
    store.close();
    h.store.reset();
    return shown;
}

QString ended(const QString &id, double at)
{
    return id + QStringLiteral(" ended ") + QString::number(at, 'f', 0);
}

TEST(FocusHistoryJsonCopies, ACopyLeavesFocusHistoryJsonOnlyOnceTheTableHoldsItAsFar)
{
    const QString id = uuid(7);
    const double recent = now - day;
    const FocusSpan other = span(uuid(1), now - 3600, now - 3000, pane());
    struct Case {
        const char *name;
        FocusHistoryRetentionPolicy policy;
        std::function<void(test::StoreHarness &)> prepare; // beside `other` in the table
        QList<FocusSpan> copies;                           // in focus-history.json
        QStringList shown;                                 // besides `other`
        bool jsonStays;
    };
    const Case cases[] = {
        // A quit could not write the close; the next start comes after more than a week.
        {"a closed copy of a span the table holds open, ended before the retention",
         FocusHistoryRetentionPolicy::sevenDays,
         [&](test::StoreHarness &h) {
             ASSERT_TRUE(h.database().upsertSpans({span(id, now - 15 * day, std::nullopt, pane())}));
         },
         {span(id, now - 15 * day, now - 15 * day + 600, pane())}, {}, false},
        {"the same with no retention", FocusHistoryRetentionPolicy::forever,
         [&](test::StoreHarness &h) {
             ASSERT_TRUE(h.database().upsertSpans({span(id, now - 15 * day, std::nullopt, pane())}));
         },
         {span(id, now - 15 * day, now - 15 * day + 600, pane())}, {ended(id, now - 15 * day + 600)}, false},
        {"a closed copy of a row that ended earlier", FocusHistoryRetentionPolicy::forever,
         [&](test::StoreHarness &h) { ASSERT_TRUE(h.database().upsertSpans({span(id, recent, recent + 30, pane())})); },
         {span(id, recent, recent + 60, pane())}, {ended(id, recent + 30)}, true},
        {"a copy of a row this version cannot decode", FocusHistoryRetentionPolicy::forever,
         [&](test::StoreHarness &h) {
             insertRawRow(h.databasePath(), id, recent,
                          QStringLiteral("{\"id\":\"%1\",\"future\":true}").arg(id).toUtf8());
         },
         {span(id, recent, recent + 60, pane())}, {}, false},
        {"a copy of a span the table lacks, while removals before now could not all be read",
         FocusHistoryRetentionPolicy::forever,
         [&](test::StoreHarness &h) {
             auto db = h.database().openDatabase();
             ASSERT_TRUE(FocusHistoryDatabase::rememberRemovalsUnreadBefore(*db, Date::fromReferenceSeconds(now).secondsSince1970()));
         },
         {span(id, recent, recent + 60, pane())}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedTimeZone zone("UTC");
        test::StoreHarness h;
        h.clock = Date::fromReferenceSeconds(now);
        ASSERT_TRUE(h.database().upsertSpans({other}));
        c.prepare(h);
        const QStringList rowsBefore = rowTexts(h.databasePath());
        test::writeFile(h.jsonPath(), focusSpanJSONFileBytes(c.copies));
        const QByteArray json = test::readFile(h.jsonPath());

        const QStringList expected = c.shown + QStringList{ended(other.id, now - 3000)};
        EXPECT_EQ(startWith(h, c.policy), expected);
        if (c.jsonStays)
            EXPECT_EQ(test::readFile(h.jsonPath()), json);
        else
            EXPECT_FALSE(QFileInfo::exists(h.jsonPath()));
        // Nothing comes back at a later start, and nothing changes.
        EXPECT_EQ(startWith(h, FocusHistoryRetentionPolicy::forever), expected);
        if (c.shown.isEmpty() && !c.jsonStays) {
            const QStringList rows = rowTexts(h.databasePath());
            if (rowsBefore.size() == 2 && rowsBefore.last().contains(QStringLiteral("future")))
                EXPECT_EQ(rows, rowsBefore) << "the row this version cannot decode stays as it was";
            else
                EXPECT_FALSE(rows.join(u'\n').contains(id));
        }
    }
}

// A copy whose id meets a row this version cannot decode is done with only where that row
// holds some version's span of that id (a newer version wrote it): the row stays, and the
// copy goes. A row that is no span of that id (damaged bytes, not JSON, another span's)
// holds nothing of it, and the copy may be the only one that can still be read: it stays
// where it is, the row is not written over, the history does not show it, and Settings
// says so, at every start until the row is one that holds it.
TEST(FocusHistoryJsonCopies, ACopyMeetingARowThatIsNoSpanOfItsIdStaysAndIsNamed)
{
    const QString id = uuid(7);
    const double recent = now - day;
    const QByteArray future = QStringLiteral(R"({"id":"%1","startedAt":%2,"shape":{"version":9}})")
                                  .arg(id, QString::number(recent, 'f', 0))
                                  .toUtf8();
    struct Case {
        const char *name;
        QByteArray row;           // the row's span_json
        bool inOlderCopy = false; // the copy is in focus-history.json.bak, else in focus-history.json
        bool copyStays = true;
    };
    const Case cases[] = {
        {"a newer version's span of that id", future, false, false},
        {"the same, its copy in an older file", future, true, false},
        {"bytes that are not JSON", QByteArray("\x01\xff garbage \x80{", 13)},
        {"JSON cut short", future.left(24)},
        {"JSON that is not an object", QByteArray(R"(["not","a","span"])")},
        {"an object without an id", QByteArray(R"({"future":true})")},
        {"another span's JSON", QByteArray(future).replace(id.toUtf8(), uuid(8).toUtf8())},
        {"another span's JSON, the copy in an older file", QByteArray(future).replace(id.toUtf8(), uuid(8).toUtf8()),
         true},
    };
    const QString named = QStringLiteral("A span in focus-history.json or its older copies is not taken in: the "
                                         "history holds a row of its id that cannot be read as a span, which is left "
                                         "as it is; the copy stays where it is.");
    const FocusSpan other = span(uuid(1), now - 3600, now - 3000, pane());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedTimeZone zone("UTC");
        test::StoreHarness h;
        h.clock = Date::fromReferenceSeconds(now);
        ASSERT_TRUE(h.database().upsertSpans({other}));
        insertRawRow(h.databasePath(), id, recent, c.row);
        const QStringList rowsBefore = rowTexts(h.databasePath());
        const QString file = c.inOlderCopy ? h.folder + QStringLiteral("/focus-history.json.bak") : h.jsonPath();
        test::writeFile(file, focusSpanJSONFileBytes({span(id, recent, recent + 60, pane())}));
        const QByteArray copy = test::readFile(file);

        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start == 1 ? "first start" : "next start");
            std::optional<QString> leftOut;
            EXPECT_EQ(startWith(h, FocusHistoryRetentionPolicy::forever, &leftOut),
                      QStringList{ended(other.id, now - 3000)});
            EXPECT_EQ(leftOut, c.copyStays ? std::optional(named) : std::nullopt);
            EXPECT_EQ(rowTexts(h.databasePath()), rowsBefore) << "the row stays as it was";
            if (c.copyStays || c.inOlderCopy)
                EXPECT_EQ(test::readFile(file), copy);
            else
                EXPECT_FALSE(QFileInfo::exists(file));
        }
    }
}

// While what the history removed could not all be read, a copy of a span it may have
// removed is not taken in, and Settings says so, counting them with separators; the copy
// stays where it is.
TEST(FocusHistoryJsonCopies, CopiesWithheldForWantOfTheRemovalsAreNamed)
{
    struct Case {
        int copies;
        QString counted;
    };
    const Case cases[] = {{2, QStringLiteral("2 spans")}, {1200, QStringLiteral("1,200 spans")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copies);
        test::ScopedTimeZone zone("UTC");
        test::StoreHarness h;
        h.clock = Date::fromReferenceSeconds(now);
        {
            auto db = h.database().openDatabase();
            ASSERT_TRUE(db && FocusHistoryDatabase::createSchema(*db));
            ASSERT_TRUE(FocusHistoryDatabase::rememberRemovalsUnreadBefore(*db, Date::fromReferenceSeconds(now).secondsSince1970()));
        }
        const QString backup = h.folder + QStringLiteral("/focus-history.json.bak");
        QList<FocusSpan> copies;
        for (int n = 2; n < 2 + c.copies; ++n)
            copies.append(span(uuid(n), now - day, now - day + 60, pane()));
        test::writeFile(backup, focusSpanJSONFileBytes(copies));
        std::optional<QString> leftOut;
        EXPECT_EQ(startWith(h, FocusHistoryRetentionPolicy::forever, &leftOut), QStringList());
        EXPECT_EQ(leftOut, c.counted + QStringLiteral(" in focus-history.json or its older copies are not taken in: "
                                                      "what the history removed could not all be read, and they may "
                                                      "be among those; they stay where they are."));
    }
}

// focus-history.json may be the user's link to a file elsewhere: it is written through,
// its target keeps its mode, and it is never removed (emptied instead).
TEST(FocusHistoryJsonCopies, ALinkAtFocusHistoryJsonIsWrittenThroughAndKept)
{
    test::ScopedTimeZone zone("UTC");
    test::StoreHarness h;
    h.clock = Date::fromReferenceSeconds(now);
    const QString target = test::makeTempFolder(QStringLiteral("elsewhere")) + QStringLiteral("/history.json");
    const FocusSpan copy = span(uuid(2), now - day, now - day + 60, pane());
    test::writeFile(target, focusSpanJSONFileBytes({copy}));
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::link(target, h.jsonPath()));
    const auto mode = [&] {
        struct stat status {};
        ::stat(QFile::encodeName(target).constData(), &status);
        return status.st_mode & 0777;
    };

    EXPECT_EQ(startWith(h, FocusHistoryRetentionPolicy::forever), QStringList{ended(copy.id, now - day + 60)});
    EXPECT_TRUE(QFileInfo(h.jsonPath()).isSymLink());
    EXPECT_EQ(readFocusSpanJSONFile(target), QList<FocusSpan>()) << "emptied through the link";
    EXPECT_EQ(mode(), 0644u);

    // A quit that cannot write its spans into the table keeps them there, through the link.
    const FocusSpan unwritten = span(uuid(3), now - 60, now - 30, pane());
    ASSERT_EQ(FocusHistoryStore::keepInJSONFile(h.jsonPath(), {unwritten}), std::nullopt);
    EXPECT_TRUE(QFileInfo(h.jsonPath()).isSymLink());
    EXPECT_EQ(readFocusSpanJSONFile(target), QList<FocusSpan>{unwritten});
    EXPECT_EQ(mode(), 0644u);
}

} // namespace
} // namespace qm
