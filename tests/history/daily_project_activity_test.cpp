/*
 * Checks how closed focus spans are summed into one record per day and project, how these counts
 * are kept in a JSON file, and how a read of that file gives way to a quit. Tests feed spans to a
 * store, ask it for a day's snapshot, and open a second store on the same path to see what reached
 * the disk. A store counts a span id once, so each test numbers its spans itself. Days are local
 * ones, so tests that build local dates set the time zone first. The last test adds a span that is
 * still open.
 */
#include "history_test_support.h"

#include "history/daily_project_activity_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

using test::localDate;
using test::uuid;

// The start and end snapshots are the same, so the span belongs to one project throughout. The
// number becomes the id: using it twice with one store means the same span again.
FocusSpan closedSpan(int n, Date start, Date end, const QString &path, std::optional<QString> projectID = std::nullopt,
                     const QString &paneID = QStringLiteral("%1"))
{
    FocusSnapshot s = test::paneSnapshot(paneID, path);
    s.projectID = std::move(projectID);
    return FocusSpan{uuid(n), start, end, QStringLiteral("hook"), QStringLiteral("focus_changed"), s, s};
}

// The path is declared first because the store is built from it. With Writes::duringRun the store
// writes by itself after counting, without a call to flush().
struct DailyHarness {
    QString path = test::makeTempFolder(QStringLiteral("daily")) + QStringLiteral("/daily-project-activity.json");
    DailyProjectActivityStore store{path, DailyProjectActivityStore::Writes::duringRun, 10};
};

TEST(DailyProjectActivity, ASpanAcrossMidnightCountsOnBothDays)
{
    test::ScopedTimeZone zone("America/New_York");
    DailyHarness h;
    const Date start = localDate(2026, 3, 14, 23, 30);
    const Date end = localDate(2026, 3, 15, 0, 45);
    // The path is given with "~" and a closing slash; the record's id below holds the home folder
    // written out and no slash at the end.
    EXPECT_TRUE(h.store.ingestClosedSpan(closedSpan(1, start, end, QStringLiteral("~/work/app/"))));

    const QString home = QDir::homePath();
    const auto first = h.store.snapshot(start).records;
    const auto second = h.store.snapshot(end).records;
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(first[0].id(), QStringLiteral("2026-03-14|") + home + QStringLiteral("/work/app"));
    // From 23:30 to midnight is 1800 seconds, and from midnight to 00:45 is 2700.
    EXPECT_EQ(first[0].totalFocusedSeconds, 1800);
    EXPECT_EQ(second[0].totalFocusedSeconds, 2700);
    // Only the seconds are divided. Each day counts the span once and keeps its full start and
    // end, not cut at midnight, so span counts added up over several days can exceed the number of
    // spans.
    for (const auto &record : {first[0], second[0]}) {
        EXPECT_EQ(record.focusSpanCount, 1);
        EXPECT_EQ(record.lastFocusedAt, start);
        EXPECT_EQ(record.lastUnfocusedAt, end);
        EXPECT_EQ(record.lastPaneID, QStringLiteral("%1"));
    }
    // The id alone decides: the span is refused although its path is new, and the day's records
    // stay as they were.
    EXPECT_FALSE(h.store.ingestClosedSpan(closedSpan(1, start, end, QStringLiteral("/other"))));
    EXPECT_EQ(h.store.snapshot(start).records, first);
}

TEST(DailyProjectActivity, DaysAreAsLongAsTheLocalCalendarSays)
{
    test::ScopedTimeZone zone("Europe/Berlin");
    struct Case {
        int month, day;
        double seconds;
    };
    // Berlin loses an hour on 29 March 2026, giving 23 hours or 82800 seconds, and gains one on 25
    // October, giving 25 hours or 90000. The June day is the ordinary 86400. The spans run from
    // 22:00 the day before to 01:30 the day after, so the middle piece is the whole day.
    for (const Case c : {Case{3, 29, 82800}, Case{10, 25, 90000}, Case{6, 10, 86400}}) {
        const auto pieces = DailyProjectActivityStore::splitSpan(localDate(2026, c.month, c.day - 1, 22),
                                                                 localDate(2026, c.month, c.day + 1, 1, 30));
        ASSERT_EQ(pieces.size(), 3);
        EXPECT_EQ(pieces[0].duration, 7200);
        EXPECT_EQ(pieces[1].dayStart, localDate(2026, c.month, c.day));
        EXPECT_EQ(pieces[1].duration, c.seconds) << c.month << "-" << c.day;
        EXPECT_EQ(pieces[2].duration, 5400);
    }
    // A span that ends where it starts gives no pieces, not one of zero length.
    EXPECT_TRUE(DailyProjectActivityStore::splitSpan(localDate(2026, 1, 2), localDate(2026, 1, 2)).isEmpty());
}

TEST(DailyProjectActivity, RecordsMoveFromThePathKeyToTheIdKey)
{
    test::ScopedTimeZone zone("UTC");
    const Date nine = localDate(2026, 3, 14, 9);
    const QString folder = QStringLiteral("/work/app");

    DailyHarness pathThenID;
    // A project id of blanks counts as none, so this record is kept under its path.
    EXPECT_TRUE(pathThenID.store.ingestClosedSpan(closedSpan(1, nine, nine.addingSeconds(600), folder, QStringLiteral("  "))));
    EXPECT_EQ(pathThenID.store.snapshot(nine).records[0].projectID, std::nullopt);
    // The second span brings an id for the same folder and takes the path record over: 600 and 300
    // seconds become one record of 900, and no record stays behind under the path.
    pathThenID.store.ingestClosedSpan(closedSpan(2, nine.addingSeconds(900), nine.addingSeconds(1200), folder, QStringLiteral("p1")));
    auto records = pathThenID.store.snapshot(nine).records;
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].id(), QStringLiteral("2026-03-14|p1"));
    EXPECT_EQ(records[0].totalFocusedSeconds, 900);
    EXPECT_EQ(records[0].focusSpanCount, 2);

    DailyHarness idThenPath;
    idThenPath.store.ingestClosedSpan(closedSpan(1, nine, nine.addingSeconds(600), folder, QStringLiteral("p1")));
    idThenPath.store.ingestClosedSpan(closedSpan(2, nine.addingSeconds(900), nine.addingSeconds(1200), folder));
    // There is no move the other way. A span without an id does not join the id record of its
    // folder, so the day keeps two.
    EXPECT_EQ(idThenPath.store.snapshot(nine).records.size(), 2);

    // Two folders of one project share its record; a later span that began earlier adds
    // time but does not take over the "last" fields.
    DailyHarness shared;
    shared.store.ingestClosedSpan(closedSpan(1, nine.addingSeconds(3600), nine.addingSeconds(3700), folder,
                                             QStringLiteral("p1"), QStringLiteral("%7")));
    shared.store.ingestClosedSpan(closedSpan(2, nine, nine.addingSeconds(60), QStringLiteral("/work/app-wt"),
                                             QStringLiteral("p1"), QStringLiteral("%8")));
    records = shared.store.snapshot(nine).records;
    ASSERT_EQ(records.size(), 1);
    // The path follows the span fed last, while the pane and the focus time stay with the one that
    // began later. The seconds are 100 + 60 = 160.
    EXPECT_EQ(records[0].projectPath, QStringLiteral("/work/app-wt"));
    EXPECT_EQ(records[0].totalFocusedSeconds, 160);
    EXPECT_EQ(records[0].lastPaneID, QStringLiteral("%7"));
    EXPECT_EQ(records[0].lastFocusedAt, nine.addingSeconds(3600));

    // Spans without a project are not counted, and not marked as counted.
    DailyHarness pathless;
    EXPECT_FALSE(pathless.store.ingestClosedSpan(closedSpan(5, nine, nine.addingSeconds(60), QString())));
    EXPECT_TRUE(pathless.store.ingestedSpanIDs().isEmpty());
}

TEST(DailyProjectActivity, ADaysRecordsComeMostFocusedFirst)
{
    test::ScopedTimeZone zone("UTC");
    DailyHarness h;
    const Date day = localDate(2026, 3, 14, 8);
    int n = 0;
    // Takes a fresh number for each span, since the store would refuse a repeated id and the
    // record would be missing from the order.
    const auto add = [&](const char *path, double seconds, double startOffset) {
        const Date start = day.addingSeconds(startOffset);
        h.store.ingestClosedSpan(closedSpan(++n, start, start.addingSeconds(seconds), QString::fromUtf8(path)));
    };
    add("/w/gamma", 600, 0);
    add("/w/Beta", 600, 0);
    add("/w/app10", 600, 0);
    add("/w/app2", 600, 0);
    add("/w/late", 600, 100);
    add("/w/big", 900, 0);
    QStringList order;
    for (const auto &record : h.store.snapshot(day).records)
        order.append(record.projectPath);
    // Most seconds come first, so "big" leads with 900. Equal times go by the later focus, which
    // puts "late" ahead with its start 100 seconds after the others. What is still equal goes by
    // path, with 2 before 10 and without regard to case, so "Beta" comes before "gamma".
    EXPECT_EQ(order, (QStringList{"/w/big", "/w/late", "/w/app2", "/w/app10", "/w/Beta", "/w/gamma"}));

    // The same seconds, but only the second record has a focus time. A dated record goes before an
    // undated one, although its path would sort after it.
    QList<DailyProjectActivityRecord> undated{{"d", "/w/a", std::nullopt, 600, 0},
                                              {"d", "/w/b", std::nullopt, 600, 0, day}};
    sortDailyProjectActivityRecords(undated);
    EXPECT_EQ(undated[0].projectPath, QStringLiteral("/w/b"));
}

TEST(DailyProjectActivity, TheFileFollowsTheRunAndSurvivesARestart)
{
    test::ScopedTimeZone zone("UTC");
    DailyHarness h;
    const Date nine = localDate(2026, 3, 14, 9);
    const FocusSpan first = closedSpan(1, nine, nine.addingSeconds(60), QStringLiteral("/p"));
    ASSERT_TRUE(h.store.ingestClosedSpan(first));
    // Counting does not write at once; the file appears a moment later, which the wait below
    // allows for.
    EXPECT_FALSE(QFileInfo::exists(h.path));
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(h.path); }));

    // A crash right after: a new process reads what the run counted.
    DailyProjectActivityStore restarted(h.path);
    // The first store is still alive here and was not flushed, so what is read can only come from
    // the write it made during the run.
    EXPECT_EQ(restarted.recordsByID(), h.store.recordsByID());
    EXPECT_TRUE(restarted.ingestedSpanIDs().contains(first.id));

    // Nothing new at start: the file is not touched.
    const QByteArray before = test::readFile(h.path);
    const QDateTime modified = QFileInfo(h.path).lastModified();
    const FocusSpan open{uuid(3), nine, std::nullopt, QStringLiteral("hook"), std::nullopt, first.startSnapshot,
                         std::nullopt};
    // Neither span leaves anything to count: the id of the first is already in the file, and the
    // open one has no end.
    restarted.ingestClosedSpansIfNeeded({first, open});
    EXPECT_EQ(test::readFile(h.path), before);
    EXPECT_EQ(QFileInfo(h.path).lastModified(), modified);

    // A store that never writes (the background service's) keeps what it counts in memory.
    const QString quiet = test::makeTempFolder() + QStringLiteral("/daily.json");
    {
        DailyProjectActivityStore service(quiet, DailyProjectActivityStore::Writes::never, 10);
        service.ingestClosedSpan(first);
        EXPECT_FALSE(service.hasPendingWrite());
    }
    EXPECT_FALSE(QFileInfo::exists(quiet));
}

// The start's read of the file gives way to a quit: what it then gives is no counts at
// all, never counts that pass for an empty or missing file, which a write would put over
// the file's days.
TEST(DailyProjectActivity, AReadThatAQuitEndsGivesNoCounts)
{
    test::ScopedTimeZone zone("UTC");
    DailyHarness h;
    const Date nine = localDate(2026, 3, 14, 9);
    ASSERT_TRUE(h.store.ingestClosedSpan(closedSpan(1, nine, nine.addingSeconds(60), QStringLiteral("/p"))));
    // Puts the counts on disk now, so that both reads below find a whole file.
    h.store.flush();

    CancelToken quit;
    const auto read = DailyProjectActivityStore::Counts::read(h.path, quit);
    // The same file and token read well before the quit, so the missing result afterwards can only
    // come from the cancelled token.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ingestedSpanIDs, h.store.ingestedSpanIDs());
    quit.cancel();
    EXPECT_FALSE(DailyProjectActivityStore::Counts::read(h.path, quit).has_value());
}

// Over a long history the read takes a good part of a second; a quit during it ends it
// between two blocks, among the ids as among the records. It then gives no counts (none
// that would pass for an empty file), and the file stays as it was: nothing is written over
// it or put aside.
TEST(DailyProjectActivity, AQuitDuringTheReadEndsItAtTheNextBlock)
{
    // The file as the store writes it, several blocks of ids and of records long.
    QSet<QString> ids;
    for (int n = 1; n <= 10000; ++n)
        ids.insert(uuid(n));
    QHash<QString, DailyProjectActivityRecord> records;
    for (int day = 1; day <= 600; ++day) {
        // A different day for each record gives it an id of its own. With equal ids the hash would
        // keep only one record and the file would be too short for several blocks.
        const DailyProjectActivityRecord record{QDate(2024, 1, 1).addDays(day).toString(Qt::ISODate),
                                                QStringLiteral("/p"), std::nullopt, 5, 1};
        records.insert(record.id(), record);
    }
    const QByteArray bytes = DailyProjectActivityStore::encodedState(records, ids);

    struct Case {
        const char *name;
        // Judges from what has been read so far whether this is the moment to quit.
        std::function<bool(const DailyProjectActivityFile &)> quitNow;
    };
    // The store writes the ids before the records, so the first case stops among the ids and the
    // second once records have begun to arrive.
    const Case cases[] = {
        {"after the first block of ids",
         [](const DailyProjectActivityFile &read) { return !read.ingestedSpanIDs.isEmpty(); }},
        {"after the first block of records", [](const DailyProjectActivityFile &read) { return !read.records.isEmpty(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = test::makeTempFolder(QStringLiteral("daily"));
        const QString path = folder + QStringLiteral("/daily-project-activity.json");
        test::writeFile(path, bytes);
        CancelToken quit;
        int blocksAfterQuit = 0;
        std::optional<DailyProjectActivityStore::Counts> read;
        {
            // Sees the counts as they grow with each block. The first time the case says so it
            // cancels the token, and after that it only counts further calls, which would mean
            // that the read went on.
            const DailyProjectActivityFile::BlockWatch watch([&](const DailyProjectActivityFile &readSoFar) {
                if (quit.isCancelled())
                    ++blocksAfterQuit;
                else if (c.quitNow(readSoFar))
                    quit.cancel();
            });
            read = DailyProjectActivityStore::Counts::read(path, quit);
        }
        // Checked first: if the quit never came, the checks below would say nothing about one.
        ASSERT_TRUE(quit.isCancelled()) << "the read never came to its second block";
        EXPECT_EQ(blocksAfterQuit, 0) << "the read went on after the quit";
        EXPECT_FALSE(read.has_value());
        EXPECT_EQ(test::readFile(path), bytes);
        // Hidden entries are listed too, so a temporary file or a copy put aside would show up
        // next to the file.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"daily-project-activity.json"});
    }
}

// The file is written as text rather than through a QJsonDocument; it must be the text
// the document would have been, and read back as the counts it was written from.
TEST(DailyProjectActivity, TheFileIsTheCompactJsonOfTheCounts)
{
    test::ScopedTimeZone zone("UTC");
    DailyHarness h;
    const Date nine = localDate(2026, 3, 14, 9);
    // A fraction of a second here, and a quote and an accented letter in the next path: places
    // where text written by hand could differ from what the JSON library produces.
    ASSERT_TRUE(h.store.ingestClosedSpan(closedSpan(1, nine, nine.addingSeconds(90.25), QStringLiteral("/p"))));
    // Runs past midnight, so the file gets records for two days, with an id, and not just a single
    // one.
    ASSERT_TRUE(h.store.ingestClosedSpan(closedSpan(2, nine.addingSeconds(100), localDate(2026, 3, 15, 1),
                                                    QString::fromUtf8("/home/d\u00e9v/\"q\""),
                                                    QStringLiteral("ID-7"), QStringLiteral("%3"))));
    h.store.flush();

    // Taken in the order in which the containers are walked. The bytes compare equal only if
    // encodedState() walks them in the same order.
    QJsonArray records;
    for (const DailyProjectActivityRecord &record : h.store.recordsByID())
        records.append(record.toJson());
    QJsonArray ids;
    for (const QString &id : h.store.ingestedSpanIDs())
        ids.append(id);
    // QJsonObject sorts its keys, so ingestedSpanIDs stands before records in the text although it
    // is named second here.
    const QByteArray document =
        QJsonDocument(QJsonObject{{"records", records}, {"ingestedSpanIDs", ids}}).toJson(QJsonDocument::Compact);
    EXPECT_EQ(DailyProjectActivityStore::encodedState(h.store.recordsByID(), h.store.ingestedSpanIDs()), document);
    EXPECT_EQ(test::readFile(h.path), document);

    DailyProjectActivityStore reread(h.path);
    EXPECT_EQ(reread.recordsByID(), h.store.recordsByID());
    EXPECT_EQ(reread.ingestedSpanIDs(), h.store.ingestedSpanIDs());
}

// The file reads as its JSON says, whatever its shape: as the store writes it (whose ids
// are read apart from the JSON parser, so that a quit can end that read), as an older
// version or a hand edit may have left it, or not at all.
TEST(DailyProjectActivity, TheFileReadsAsItsJsonSaysWhateverItsShape)
{
    const QString a = uuid(1);
    const QString b = uuid(2);
    const QByteArray ids = "\"" + a.toLatin1() + "\",\"" + b.toLatin1() + "\"";
    const QByteArray record = R"({"dayKey":"2026-03-14","projectPath":"/p","totalFocusedSeconds":5,"focusSpanCount":1})";
    struct Case {
        const char *name;
        QByteArray bytes;
        // False means that the file exists but could not be read; its counts are then expected to
        // be empty.
        bool readable;
        // The ids expected after the read, in the form uuid() gives them, however they are spelled
        // in the file.
        QStringList ids;
    };
    const Case cases[] = {
        {"as the store writes it", "{\"ingestedSpanIDs\":[" + ids + "],\"records\":[" + record + "]}", true, {a, b}},
        {"no ids", "{\"ingestedSpanIDs\":[],\"records\":[" + record + "]}", true, {}},
        {"a line end after it", "{\"ingestedSpanIDs\":[" + ids + "],\"records\":[" + record + "]}\n", true, {a, b}},
        {"indented", "{\n    \"ingestedSpanIDs\": [\n        " + ids + "\n    ],\n    \"records\": [" + record + "]\n}\n",
         true, {a, b}},
        {"the records first", "{\"records\":[" + record + "],\"ingestedSpanIDs\":[" + ids + "]}", true, {a, b}},
        {"an id written with an escape",
         "{\"ingestedSpanIDs\":[\"\\u00" + QByteArray::number(a.at(0).unicode(), 16) + a.mid(1).toLatin1()
             + "\"],\"records\":[]}",
         true, {a}},
        {"an id in lower case", "{\"ingestedSpanIDs\":[\"" + a.toLower().toLatin1() + "\"],\"records\":[]}", true, {a}},
        {"cut short among the ids", "{\"ingestedSpanIDs\":[" + ids.left(50), false, {}},
        {"cut short after the ids", "{\"ingestedSpanIDs\":[" + ids + "],\"rec", false, {}},
        {"a number among the ids", "{\"ingestedSpanIDs\":[" + ids + ",7],\"records\":[]}", false, {}},
        // The parser takes it; the id is no UUID, so nothing is counted by it.
        {"a tab inside an id", "{\"ingestedSpanIDs\":[\"A\tB\"],\"records\":[]}", true, {}},
        {"a byte that is no UTF-8 inside an id", "{\"ingestedSpanIDs\":[\"A\xff\"],\"records\":[]}", false, {}},
        {"a record whose path holds quotes and brackets",
         "{\"ingestedSpanIDs\":[" + ids + "],\"records\":[" + QByteArray(record).replace("\"/p\"", R"("/p\"}],{[\\")")
             + "]}",
         true, {a, b}},
        {"records glued without a comma", "{\"ingestedSpanIDs\":[],\"records\":[" + record + record + "]}", false, {}},
        {"something after its end", "{\"ingestedSpanIDs\":[],\"records\":[" + record + "]}x", false, {}},
        {"records cut short", "{\"ingestedSpanIDs\":[],\"records\":[" + record + "," + record.left(30), false, {}},
        {"no records", "{\"ingestedSpanIDs\":[" + ids + "]}", false, {}},
        {"a record it cannot read", "{\"ingestedSpanIDs\":[" + ids + "],\"records\":[{\"dayKey\":1}]}", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::makeTempFolder(QStringLiteral("daily")) + QStringLiteral("/daily.json");
        test::writeFile(path, c.bytes);
        const DailyProjectActivityStore::Counts counts = DailyProjectActivityStore::Counts::read(path);
        EXPECT_EQ(counts.unreadFileInPlace, !c.readable);
        // All or nothing: a file that breaks off after its ids gives none of them, even though
        // they could be read.
        EXPECT_EQ(counts.ingestedSpanIDs, QSet<QString>(c.ids.cbegin(), c.ids.cend()));
        // The readable rows that mention dayKey hold one record each. The row with a number as its
        // dayKey mentions it too, but is not readable and so gives none.
        EXPECT_EQ(counts.recordsByID.size(), c.readable && c.bytes.contains("dayKey") ? 1 : 0);
    }

    // Over many blocks of records and ids, as over a long history.
    QByteArray many = "{\"ingestedSpanIDs\":[";
    QStringList manyIDs;
    // Enough ids to need more than one block, so an id lost or doubled where two blocks meet would
    // show in the comparison below.
    for (int n = 1; n <= 10000; ++n) {
        manyIDs.append(uuid(n));
        many += (n > 1 ? ",\"" : "\"") + manyIDs.last().toLatin1() + '"';
    }
    many += "],\"records\":[";
    // The days run on from 2024-01-02 without a repeat, so 600 records stay 600 after they are
    // keyed by id.
    for (int day = 1; day <= 600; ++day)
        many += (day > 1 ? "," : "") + QByteArray(record).replace("2026-03-14", QDate(2024, 1, 1).addDays(day).toString(Qt::ISODate).toLatin1());
    many += "]}";
    const QString path = test::makeTempFolder(QStringLiteral("daily")) + QStringLiteral("/daily.json");
    test::writeFile(path, many);
    const DailyProjectActivityStore::Counts counts = DailyProjectActivityStore::Counts::read(path);
    EXPECT_FALSE(counts.unreadFileInPlace);
    EXPECT_EQ(counts.ingestedSpanIDs, QSet<QString>(manyIDs.cbegin(), manyIDs.cend()));
    EXPECT_EQ(counts.recordsByID.size(), 600);
}

// Files the store cannot read; an empty content stands for a folder in the file's place.
QList<QByteArray> unreadableContents()
{
    // Well-formed JSON whose record lacks focusSpanCount. That one missing field makes the file
    // unreadable, so it is kept aside rather than read in part.
    const QByteArray badRecord = R"({"records":[{"dayKey":"2026-03-14","projectPath":"/p","totalFocusedSeconds":5}],
                              "ingestedSpanIDs":[]})";
    // Ends within the name of a field, as a write that was broken off would leave it.
    const QByteArray cut = R"({"records":[{"dayKey":"2026-03-14","projectPath":"/p","totalFocusedSec)";
    return {badRecord, cut, QByteArray("\xff\xfe"), QByteArray()};
}

void putUnreadable(const QString &path, const QByteArray &bytes)
{
    // A folder cannot be made where a file stands, so the file goes first. On the first use there
    // may be none, and the result is not looked at.
    QFile::remove(path);
    // The inner folder marks this one, so that expectKeptAside can tell that the same folder was
    // moved and not a new one made.
    if (bytes.isEmpty())
        QDir().mkpath(path + QStringLiteral("/inside"));
    else
        test::writeFile(path, bytes);
}

void expectKeptAside(const QString &folder, const QByteArray &bytes)
{
    // Folders are searched as well as files, since whatever stood in the file's place is moved as
    // it is.
    const QStringList aside = QDir(folder).entryList({QStringLiteral("daily.unreadable-*.json")}, QDir::Files | QDir::Dirs);
    // Exactly one: none would mean that the old content was lost, and two that it was put aside
    // twice. The failure ends only this helper, and the caller goes on.
    ASSERT_EQ(aside.size(), 1);
    if (bytes.isEmpty())
        EXPECT_TRUE(QFileInfo(folder + u'/' + aside.first() + QStringLiteral("/inside")).isDir());
    else
        EXPECT_EQ(test::readFile(folder + u'/' + aside.first()), bytes);
}

TEST(DailyProjectActivity, AFileItCannotReadIsKeptAsideWhenTheNextCatchUpReplacesIt)
{
    test::ScopedTimeZone zone("UTC");
    for (const QByteArray &bytes : unreadableContents()) {
        SCOPED_TRACE(bytes.toStdString());
        const QString folder = test::makeTempFolder();
        const QString path = folder + QStringLiteral("/daily.json");
        // Has to be in place before the store is made, as this test is about a file found at load.
        putUnreadable(path, bytes);
        DailyProjectActivityStore store(path);
        // An unreadable file leaves the store empty but working, and its content stays on disk
        // until there is something to write.
        EXPECT_TRUE(store.recordsByID().isEmpty());
        const Date nine = localDate(2026, 3, 14, 9);
        store.ingestClosedSpansIfNeeded({closedSpan(1, nine, nine.addingSeconds(30), QStringLiteral("/p"))});
        store.flush();
        DailyProjectActivityStore reread(path);
        ASSERT_EQ(reread.recordsByID().size(), 1);
        // Only the new span's 30 seconds: nothing from the spoiled file is mixed in.
        EXPECT_EQ(reread.recordsByID().begin()->totalFocusedSeconds, 30);
        expectKeptAside(folder, bytes);
    }
}

// A hand edit, another program or a disk error may spoil the file while the program
// runs; the next write keeps it aside as the load would have. A file another process
// rewrote that reads well (the background service's catch-up) is simply replaced.
TEST(DailyProjectActivity, AFileThatTurnsUnreadableWhileRunningIsKeptAsideAtTheNextWrite)
{
    test::ScopedTimeZone zone("UTC");
    const Date nine = localDate(2026, 3, 14, 9);
    for (const QByteArray &bytes : unreadableContents()) {
        SCOPED_TRACE(bytes.toStdString());
        const QString folder = test::makeTempFolder();
        const QString path = folder + QStringLiteral("/daily.json");
        DailyProjectActivityStore store(path, DailyProjectActivityStore::Writes::duringRun, 10);
        ASSERT_TRUE(store.ingestClosedSpan(closedSpan(1, nine, nine.addingSeconds(30), QStringLiteral("/p"))));
        store.flush();
        ASSERT_TRUE(QFileInfo::exists(path));

        // The same bytes written again: the file has been touched from outside but still reads
        // well, so the next write replaces it without keeping a copy.
        test::writeFile(path, test::readFile(path));
        ASSERT_TRUE(store.ingestClosedSpan(closedSpan(2, nine.addingSeconds(60), nine.addingSeconds(90),
                                                      QStringLiteral("/p"))));
        store.flush();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"daily.json"});

        // Done after a good write, so the store has to notice the change when it next writes and
        // not when it loads.
        putUnreadable(path, bytes);
        ASSERT_TRUE(store.ingestClosedSpan(closedSpan(3, nine.addingSeconds(120), nine.addingSeconds(150),
                                                      QStringLiteral("/p"))));
        store.flush();
        // Putting the old content aside and writing the new file both count as a success, even
        // where a folder was in the way.
        EXPECT_EQ(store.lastWriteError(), std::nullopt);
        expectKeptAside(folder, bytes);
        DailyProjectActivityStore reread(path);
        ASSERT_EQ(reread.recordsByID().size(), 1);
        // Three spans of 30 seconds each. The first two survive the spoiled file because the store
        // writes its counts from memory.
        EXPECT_EQ(reread.recordsByID().begin()->totalFocusedSeconds, 90);
    }
}

TEST(DailyActivityFromSpans, TheOpenSpanAddsItsTimeSoFar)
{
    test::ScopedTimeZone zone("UTC");
    test::StoreHarness h;
    const Date yesterday = localDate(2026, 3, 14, 12);
    const Date today = localDate(2026, 3, 15, 12);
    const QString folder = test::makeTempFolder(QStringLiteral("proj"));
    FocusSnapshot closedProject = test::paneSnapshot(QStringLiteral("%1"), folder);
    // The same folder as the closed span, in another pane and session, so the records below show
    // which of the two spans their last fields come from.
    FocusSnapshot openProject = test::paneSnapshot(QStringLiteral("%2"), folder, QStringLiteral("other"));
    // Put into the database before the store is opened, so the closed span is there for it to
    // count. The second span has no end.
    ASSERT_TRUE(h.database().upsertSpans(
        {FocusSpan{uuid(1), localDate(2026, 3, 14, 10), localDate(2026, 3, 14, 10, 10), QStringLiteral("hook"),
                   QStringLiteral("focus_changed"), closedProject, closedProject},
         FocusSpan{uuid(2), localDate(2026, 3, 14, 23), std::nullopt, QStringLiteral("hook"), std::nullopt,
                   openProject, std::nullopt}}));
    auto &store = h.open();
    // The folder gained an id after the closed span was counted under its path.
    test::writeFile(folder + QStringLiteral("/.quillmarsh/project-id"), "proj-7");

    // An hour and a half into the second day, with the open span running since 23:00 the evening
    // before.
    const Date now = localDate(2026, 3, 15, 1, 30);
    const auto yesterdays = store.dailyProjectActivitySnapshot(yesterday, now);
    ASSERT_EQ(yesterdays.records.size(), 1);
    // The id is looked up when the snapshot is asked for, so the time counted under the path and
    // the open span's time meet in one record.
    EXPECT_EQ(yesterdays.records[0].id(), QStringLiteral("2026-03-14|proj-7"));
    // The closed span gives 600 seconds, from 10:00 to 10:10, and the open one 3600, from 23:00 to
    // midnight.
    EXPECT_EQ(yesterdays.records[0].totalFocusedSeconds, 600 + 3600);
    // The open span adds time but is not yet counted as a span; today's record therefore has 5400
    // seconds and a count of 0.
    EXPECT_EQ(yesterdays.records[0].focusSpanCount, 1);
    EXPECT_EQ(yesterdays.records[0].lastSessionName, QStringLiteral("other"));

    const auto todays = store.dailyProjectActivitySnapshot(today, now);
    ASSERT_EQ(todays.records.size(), 1);
    EXPECT_EQ(todays.records[0].totalFocusedSeconds, 5400);
    EXPECT_EQ(todays.records[0].focusSpanCount, 0);
    // The start is that of the open span even though it lies on the day before, and there is no
    // unfocus time while it runs.
    EXPECT_EQ(todays.records[0].lastFocusedAt, localDate(2026, 3, 14, 23));
    EXPECT_FALSE(todays.records[0].lastUnfocusedAt);

    EXPECT_TRUE(store.dailyProjectActivitySnapshot(localDate(2026, 3, 13, 12), now).records.isEmpty());
    // At 22:00 the open span has not begun, so it adds nothing and makes no record with negative
    // time.
    EXPECT_TRUE(store.dailyProjectActivitySnapshot(today, localDate(2026, 3, 14, 22)).records.isEmpty());
    // Asking twice gives the same answer: the time so far is worked out for each snapshot and not
    // added to the stored counts.
    EXPECT_EQ(store.dailyProjectActivitySnapshot(today, now), todays);
    // The daily store still holds only the closed span's 600 seconds, so the open span's time will
    // not be counted twice once it closes.
    EXPECT_EQ(h.daily->snapshot(yesterday).records[0].totalFocusedSeconds, 600);
}

} // namespace
} // namespace qm
