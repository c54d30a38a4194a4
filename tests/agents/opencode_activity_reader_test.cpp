#include "agents/agent_input_discovery.h"
#include "agents/opencode/opencode_activity_reader.h"
#include "agents/opencode/opencode_session_reader.h"
#include "agents/opencode/opencode_sqlite_store.h"
#include "opencode_test_database.h"

#include "support/test_files.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::OpenCodeSchemaVariant;
using test::OpenCodeTestDatabase;

// The raw INSERT in the last test of this group spells out ses_1 by hand. If this value changes
// alone, that test still passes, but only because no row belongs to the session any more.
const QString sessionID = QStringLiteral("ses_1");
const QString messageID = QStringLiteral("msg_1");

// Loops over schema variants call this once per round, so that each variant is built in a database
// file of its own.
QString newDatabasePath()
{
    return test::makeTempFolder() + QStringLiteral("/opencode.db");
}

QJsonObject bash(const QString &command)
{
    return {{QStringLiteral("command"), command}};
}

// Takes any JSON value, not just an array, so that a test can store a malformed file list such as
// a plain string.
QJsonObject patch(const QJsonValue &files)
{
    return {{QStringLiteral("type"), QStringLiteral("patch")}, {QStringLiteral("files"), files}};
}

// Separates the two numbers a result carries: the total covers the whole session, while the list
// stops at the newest 120. With calls 0 to 499 the list therefore runs from 499 down to 380.
TEST(OpenCodeActivityReader, FiveHundredToolPartsGiveTheNewest120AndATotalOf500)
{
    // Parts linked to their session directly, and through their message in older databases.
    for (const bool partSessionID : {true, false}) {
        const QString path = newDatabasePath();
        {
            // With partSessionID off, a part can be tied to its session only by way of its
            // message, which is why the message rows are needed too.
            OpenCodeTestDatabase db(path, {.partSessionID = partSessionID});
            db.addSession({.id = sessionID, .directory = QStringLiteral("/work/app"), .updated = 1700000000000});
            db.addMessage(messageID, sessionID, {{QStringLiteral("role"), QStringLiteral("assistant")}});
            db.addSession({.id = QStringLiteral("ses_other"), .directory = QStringLiteral("/elsewhere"), .updated = 1});
            db.addMessage(QStringLiteral("msg_other"), QStringLiteral("ses_other"), {});
            // One transaction around the inserts spares SQLite a separate commit for each of the
            // 500 rows.
            db.exec("BEGIN");
            // Each call starts one second after the one before, so "newest" has a single right
            // answer. The ids are padded to four digits, which makes their text order agree with
            // their time order.
            for (int i = 0; i < 500; ++i) {
                const qint64 start = 1700000000000 + qint64(i) * 1000;
                db.addPart(QStringLiteral("prt_%1").arg(i, 4, 10, QChar(u'0')), messageID, sessionID,
                           OpenCodeTestDatabase::toolPart(QStringLiteral("call_%1").arg(i), QStringLiteral("bash"),
                                                          QStringLiteral("completed"), bash(QStringLiteral("make %1").arg(i)), start),
                           start);
            }
            // A part of another type in the same session; counting it would give a total of 501.
            db.addPart(QStringLiteral("prt_text"), messageID, sessionID, {{QStringLiteral("type"), QStringLiteral("text")}});
            // This call belongs to another session and starts later than the 500 others. Without
            // the session filter it would come first in the list and raise the total.
            db.addPart(QStringLiteral("prt_x"), QStringLiteral("msg_other"), QStringLiteral("ses_other"),
                       OpenCodeTestDatabase::toolPart(QStringLiteral("other"), QStringLiteral("bash"), QStringLiteral("completed"),
                                                      bash(QStringLiteral("ls")), 1800000000000));
            db.exec("COMMIT");
        }
        auto store = OpenCodeSQLiteStore::open(path);
        ASSERT_TRUE(store);
        const OpenCodeActivityReader reader(*store);
        // The join with the message table is expected only where parts have no session column, so
        // this pins the choice of query as well as its result.
        EXPECT_EQ(reader.toolCallsSQL().contains(QStringLiteral("JOIN message m")), !partSessionID);
        const OpenCodeToolCallResult result = reader.loadToolCalls(sessionID, QStringLiteral("/work/app"), Date());
        EXPECT_EQ(result.totalCount, 500) << partSessionID;
        ASSERT_EQ(result.calls.size(), 120);
        EXPECT_EQ(result.calls.first().id, QStringLiteral("call_499"));
        EXPECT_EQ(result.calls.last().id, QStringLiteral("call_380"));
        EXPECT_EQ(result.calls.first().detail, QStringLiteral("make 499"));
        // Call 499 starts at 1700000000000 + 499 * 1000 milliseconds, which is 1700000499 in
        // seconds.
        EXPECT_EQ(result.calls.first().timestamp, Date::fromSecondsSince1970(1700000499));
    }
}

// Four parts, each lacking or bending something different, show what a call falls back to. They
// are read newest first, so calls[0] is prt_4 and calls[3] is prt_1.
TEST(OpenCodeActivityReader, ToolCallFieldsAndTheirFallbacks)
{
    const QString path = newDatabasePath();
    const QString longDetail = QString(400, u'x');
    {
        // Without creation times on parts, rows sort by insertion.
        OpenCodeTestDatabase db(path, {.partTimeCreated = false});
        db.addSession({.id = sessionID, .directory = QStringLiteral("/work/app"), .updated = 1700000900000});
        db.addMessage(messageID, sessionID, {});
        const auto add = [&](const char *id, const QJsonObject &data) { db.addPart(QString::fromLatin1(id), messageID, sessionID, data); };
        // Upper case in the tool name, runs of spaces, a second command line and a workdir that
        // differs from the session's folder are all put into one part; the checks on calls[3] take
        // them up one by one.
        add("prt_1", OpenCodeTestDatabase::toolPart(QStringLiteral("c1"), QStringLiteral("BASH"), QStringLiteral("error"),
                                                    {{QStringLiteral("command"), QStringLiteral("npm   test\n--watch")},
                                                     {QStringLiteral("workdir"), QStringLiteral("/work/app/web")}},
                                                    1700000100000));
        // An empty id must read as no id and an empty name as "Tool". Both a path and a command
        // are present, and the path is the one expected as the detail.
        add("prt_2", OpenCodeTestDatabase::toolPart(QStringLiteral(""), QStringLiteral(""), QStringLiteral("running"),
                                                    {{QStringLiteral("filePath"), QStringLiteral("/work/app/a.ts")},
                                                     {QStringLiteral("command"), QStringLiteral("ignored")}},
                                                    std::nullopt));
        // The input is empty here, so the detail has to come from the long text given as the last
        // argument.
        add("prt_3", OpenCodeTestDatabase::toolPart(QStringLiteral("c3"), QStringLiteral("todoWrite"), QStringLiteral("Success"),
                                                    {}, 1700000300000, longDetail));
        // The barest tool part: just a type and a name, with no id, state, input or time.
        add("prt_4", {{QStringLiteral("type"), QStringLiteral("tool")}, {QStringLiteral("tool"), QStringLiteral("webfetch")}});
    }
    auto store = OpenCodeSQLiteStore::open(path);
    ASSERT_TRUE(store);
    // The same instant as the session's update time above, in seconds instead of milliseconds. The
    // reader gets it as an argument.
    const Date fallback = Date::fromSecondsSince1970(1700000900);
    const auto calls = OpenCodeActivityReader(*store).loadToolCalls(sessionID, QStringLiteral("/work/app"), fallback).calls;
    ASSERT_EQ(calls.size(), 4);

    EXPECT_EQ(calls[0].name, QStringLiteral("Webfetch"));
    EXPECT_EQ(calls[0].detail, QString());
    EXPECT_EQ(calls[0].status, ToolCallStatus::unknown);
    EXPECT_EQ(calls[0].id, std::nullopt);

    EXPECT_EQ(calls[1].name, QStringLiteral("TodoWrite"));
    // 400 characters are cut to 320 and the ellipsis is added after them, so the result is 321
    // long.
    EXPECT_EQ(calls[1].detail, QString(320, u'x') + QChar(0x2026));
    EXPECT_EQ(calls[1].status, ToolCallStatus::succeeded);

    EXPECT_EQ(calls[2].name, QStringLiteral("Tool"));
    EXPECT_EQ(calls[2].detail, QStringLiteral("/work/app/a.ts"));
    EXPECT_EQ(calls[2].id, std::nullopt);
    EXPECT_EQ(calls[2].timestamp, fallback) << "no start time and no part time: the session's update time";
    // With no workdir in the part, the call takes the folder handed to loadToolCalls.
    EXPECT_EQ(calls[2].cwd, QStringLiteral("/work/app"));

    EXPECT_EQ(calls[3].name, QStringLiteral("Bash"));
    EXPECT_EQ(calls[3].detail, QStringLiteral("npm test"));
    EXPECT_EQ(calls[3].status, ToolCallStatus::failed);
    EXPECT_EQ(calls[3].id, QStringLiteral("c1"));
    EXPECT_EQ(calls[3].cwd, QStringLiteral("/work/app/web"));
    EXPECT_EQ(calls[3].timestamp, Date::fromSecondsSince1970(1700000100));

    // A session without an update time hands the distant past to its calls.
    auto reader = OpenCodeSessionReader(*store);
    // The update time is left unset on purpose. Index 2 is again prt_2, the part without a start
    // time, so the record's own fallback shows through.
    OpenCodeSessionCandidate candidate{.sessionID = sessionID, .cwd = QStringLiteral("/work/app")};
    EXPECT_EQ(reader.makeRecord(candidate).toolCalls[2].timestamp, AgentContext::distantPast());
}

TEST(OpenCodeActivityReader, DisplayNamesAndStatuses)
{
    const std::pair<const char *, const char *> names[] = {
        {"bash", "Bash"}, {"BASH", "Bash"}, {"Edit", "Edit"}, {"glob", "Glob"}, {"grep", "Grep"}, {"read", "Read"},
        {"task", "Task"}, {"WRITE", "Write"}, {"webfetch", "Webfetch"}, {"todoWrite", "TodoWrite"}, {"mcp_x", "Mcp_x"},
    };
    for (const auto &[raw, shown] : names)
        EXPECT_EQ(OpenCodeActivityReader::displayToolName(QString::fromLatin1(raw)), QString::fromLatin1(shown)) << raw;

    // Only finished calls get a verdict. Running and pending calls count as unknown, just like a
    // missing status.
    const std::pair<std::optional<QString>, ToolCallStatus> calls[] = {
        {std::nullopt, ToolCallStatus::unknown}, {QStringLiteral("Completed"), ToolCallStatus::succeeded},
        {QStringLiteral("success"), ToolCallStatus::succeeded}, {QStringLiteral("SUCCEEDED"), ToolCallStatus::succeeded},
        {QStringLiteral("error"), ToolCallStatus::failed}, {QStringLiteral("Failed"), ToolCallStatus::failed},
        {QStringLiteral("running"), ToolCallStatus::unknown}, {QStringLiteral("pending"), ToolCallStatus::unknown},
    };
    for (const auto &[text, status] : calls)
        EXPECT_EQ(OpenCodeActivityReader::toolCallStatus(text), status) << text.value_or(QStringLiteral("-")).toStdString();

    const std::pair<std::optional<QString>, AgentTodoStatus> todos[] = {
        {std::nullopt, AgentTodoStatus::unknown}, {QStringLiteral("completed"), AgentTodoStatus::completed},
        {QStringLiteral("Complete"), AgentTodoStatus::completed}, {QStringLiteral("DONE"), AgentTodoStatus::completed},
        {QStringLiteral("in_progress"), AgentTodoStatus::inProgress}, {QStringLiteral("In-Progress"), AgentTodoStatus::inProgress},
        {QStringLiteral("Running"), AgentTodoStatus::inProgress}, {QStringLiteral("pending"), AgentTodoStatus::pending},
        {QStringLiteral("todo"), AgentTodoStatus::pending}, {QStringLiteral("open"), AgentTodoStatus::pending},
        {QStringLiteral("cancelled"), AgentTodoStatus::unknown},
    };
    for (const auto &[text, status] : todos)
        EXPECT_EQ(OpenCodeActivityReader::todoStatus(text), status) << text.value_or(QStringLiteral("-")).toStdString();
}

// Empty lines at the start are skipped, but a line holding only spaces counts as the first line
// and gives an empty detail. The Unicode line separator U+2028 ends a line as a newline does. The
// limit of 320 counts whole characters, not UTF-16 units: an emoji takes two units, so cutting by
// units would keep only 160 of them.
TEST(OpenCodeActivityReader, CompactDetailKeepsTheFirstLineOnOneLine)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("\n\n  git \t status  \n  second line"), QStringLiteral("git status")},
        {QStringLiteral("a\u2028b"), QStringLiteral("a")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a")},
        {QStringLiteral("   \nnext"), QString()},
        {QString(), QString()},
        {QString(320, u'y'), QString(320, u'y')},
        {QString(321, u'y'), QString(320, u'y') + QChar(0x2026)},
        {QStringLiteral("\U0001F600").repeated(330), QStringLiteral("\U0001F600").repeated(320) + QChar(0x2026)},
    };
    // The failure message shows just the start of the input, since some inputs run to hundreds of
    // characters.
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(OpenCodeActivityReader::compactDetail(input), expected) << input.left(40).toStdString();
}

// Only prt_1 and prt_2 count, and b.ts is in both, so the answer is a, b and c: 3. An array with a
// non-string entry is dropped whole, otherwise d.ts would make it 4; a bare string and a missing
// list add nothing either.
TEST(OpenCodeActivityReader, ChangedFilesAreCountedOnceAcrossPatches)
{
    const QString path = newDatabasePath();
    {
        OpenCodeTestDatabase db(path);
        db.addSession({.id = sessionID, .directory = QStringLiteral("/work/app"), .updated = 1000});
        db.addSession({.id = QStringLiteral("ses_empty"), .directory = QStringLiteral("/work/empty"), .updated = 1000});
        db.addMessage(messageID, sessionID, {});
        db.addPart(QStringLiteral("prt_1"), messageID, sessionID, patch(QJsonArray{QStringLiteral("a.ts"), QStringLiteral("b.ts")}));
        db.addPart(QStringLiteral("prt_2"), messageID, sessionID, patch(QJsonArray{QStringLiteral("b.ts"), QStringLiteral("c.ts")}));
        db.addPart(QStringLiteral("prt_3"), messageID, sessionID, patch(QJsonArray{QStringLiteral("d.ts"), 7}));
        db.addPart(QStringLiteral("prt_4"), messageID, sessionID, patch(QStringLiteral("e.ts")));
        db.addPart(QStringLiteral("prt_5"), messageID, sessionID, {{QStringLiteral("type"), QStringLiteral("patch")}});
        // The part names ses_empty as its session although its message belongs to ses_1. Its empty
        // list gives that session a patch without any file.
        db.addPart(QStringLiteral("prt_6"), messageID, QStringLiteral("ses_empty"), patch(QJsonArray{}));
    }
    auto store = OpenCodeSQLiteStore::open(path);
    ASSERT_TRUE(store);
    const OpenCodeActivityReader reader(*store);
    EXPECT_EQ(reader.loadChangedFileCount(sessionID), 3);
    EXPECT_EQ(reader.loadChangedFileCount(QStringLiteral("ses_empty")), std::nullopt) << "no files is no count, not 0";
    // A session row without a count of its own takes the patches' count.
    const auto record = OpenCodeSessionReader(*store).latestSession(QStringLiteral("/work/app"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->changedFileCount, 3);
}

TEST(OpenCodeActivityReader, TodosInListOrderWithoutBlankEntries)
{
    struct Variant {
        OpenCodeSchemaVariant schema;
        QStringList expected;
    };
    const Variant variants[] = {
        {{}, {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}},
        {{.todoPosition = false}, {QStringLiteral("third"), QStringLiteral("first"), QStringLiteral("second")}},
    };
    for (const Variant &variant : variants) {
        const QString path = newDatabasePath();
        {
            OpenCodeTestDatabase db(path, variant.schema);
            db.addTodo(sessionID, QStringLiteral("third"), QStringLiteral("cancelled"), 3);
            db.addTodo(sessionID, QStringLiteral("  first  "), QStringLiteral("Done"), 1);
            // This blank entry has the lowest position, so it would head the list if it were kept.
            db.addTodo(sessionID, QStringLiteral("   "), QStringLiteral("pending"), 0);
            db.addTodo(sessionID, QStringLiteral("second"), QStringLiteral("in_progress"), 2);
            db.addTodo(QStringLiteral("ses_other"), QStringLiteral("other"), QStringLiteral("pending"), 0);
        }
        auto store = OpenCodeSQLiteStore::open(path);
        ASSERT_TRUE(store);
        const auto todos = OpenCodeActivityReader(*store).loadTodos(sessionID);
        QStringList texts;
        for (const OpenCodeTodoRecord &todo : todos)
            texts.append(todo.text);
        EXPECT_EQ(texts, variant.expected);
        EXPECT_EQ(todos.value(texts.indexOf(QStringLiteral("first"))).status, AgentTodoStatus::completed);
        EXPECT_EQ(todos.value(texts.indexOf(QStringLiteral("third"))).status, AgentTodoStatus::unknown);
    }

    const QString path = newDatabasePath();
    {
        OpenCodeTestDatabase db(path);
        // Five more than the reader returns, to show the limit of 40.
        for (int i = 0; i < 45; ++i)
            db.addTodo(sessionID, QStringLiteral("todo %1").arg(i), QStringLiteral("pending"), i);
    }
    auto store = OpenCodeSQLiteStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(OpenCodeActivityReader(*store).loadTodos(sessionID).size(), 40);
}

TEST(OpenCodeActivityReader, TodoTableWithoutItsColumnsIsNotQueried)
{
    const QString path = newDatabasePath();
    {
        OpenCodeTestDatabase db(path, {.todoTable = false});
        db.exec("CREATE TABLE todo (session_id TEXT, text TEXT, status TEXT)");
        db.exec("INSERT INTO todo VALUES ('ses_1', 'x', 'pending')");
    }
    auto store = OpenCodeSQLiteStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(OpenCodeActivityReader(*store).loadTodos(sessionID).isEmpty());
}

} // namespace
} // namespace qm
