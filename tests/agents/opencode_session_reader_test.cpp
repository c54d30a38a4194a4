/*
 * Pins down which session OpenCodeSessionReader picks for a project folder and how it fills the
 * record from the session, message and part rows. The tests write a small database, close it by
 * leaving the block, then open a store on the same path and call latestSession. Folder matching,
 * the candidate limit, message summaries, prompt length, fallbacks and reduced schemas are covered
 * in turn. Creation times, row order and ids are chosen to disagree where a test has to show which
 * of them decides.
 */
#include "agents/opencode/opencode_session_reader.h"
#include "agents/opencode/opencode_sqlite_store.h"
#include "opencode_test_database.h"

#include "support/test_files.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::OpenCodeTestDatabase;
using test::OpenCodeTestSession;

QString newDatabasePath()
{
    return test::makeTempFolder() + QStringLiteral("/opencode.db");
}

// Gives nullopt both when the store cannot be opened and when no session matches, so an expected
// nullopt does not tell the two apart. The store lives only for this call; the ID is copied out of
// the record before it closes.
std::optional<QString> latestSessionID(const QString &path, const QString &projectPath)
{
    auto store = OpenCodeSQLiteStore::open(path);
    if (!store)
        return std::nullopt;
    const auto record = OpenCodeSessionReader(*store).latestSession(projectPath);
    return record ? std::optional(record->sessionID) : std::nullopt;
}

QJsonObject message(const char *role, QJsonObject extra = {})
{
    // Inserted last, so this role replaces one that the extra fields might carry.
    extra.insert(QStringLiteral("role"), QString::fromLatin1(role));
    return extra;
}

QJsonObject textPart(const QString &text)
{
    return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
}

TEST(OpenCodeSessionReader, ExactFolderFirstThenTheNewestRelatedSession)
{
    struct Session {
        const char *directory;
        qint64 updated;
    };
    struct Case {
        const char *project;
        QList<Session> sessions;
        std::optional<int> expected; // index into sessions
    };
    // An exact folder wins even when older: in the first case /a/b at 1000 beats /a/b/c at 2000.
    // Without one, folders above and below the project compete by time, so /a at 3000 beats /a/b/x
    // at 1000. Matching goes by whole path components, so /a/bc is unrelated to /a/b. A session in
    // "/" matches the project "/" but is not taken as a parent of /a/b. Trailing slashes and "."
    // or ".." are resolved before comparing.
    const Case cases[] = {
        {"/a/b", {{"/a/b/c", 2000}, {"/a/b", 1000}}, 1},
        {"/a/b/c", {{"/a", 1000}}, 0},
        {"/a/b", {{"/a/bc", 1000}}, std::nullopt},
        {"/a/b", {{"/a/b/", 1000}}, 0},
        {"/a/b/", {{"/a/b", 1000}}, 0},
        {"/a/b", {{"/a/b/x", 1000}, {"/a", 3000}}, 1},
        {"/a/b", {{"/", 1000}}, std::nullopt},
        {"/", {{"/", 1000}}, 0},
        {"/a/./b/../b", {{"/a/b", 1000}}, 0},
    };
    for (const Case &c : cases) {
        // Every case needs a new file, because the tables are created without IF NOT EXISTS and
        // the session ids repeat from case to case.
        const QString path = newDatabasePath();
        {
            OpenCodeTestDatabase db(path);
            for (int i = 0; i < c.sessions.size(); ++i) {
                db.addSession({.id = QStringLiteral("ses_%1").arg(i),
                               .directory = QString::fromLatin1(c.sessions[i].directory),
                               .updated = c.sessions[i].updated});
            }
        }
        // Turns the index into the id written above, so 1 becomes "ses_1".
        const auto expected = c.expected ? std::optional(QStringLiteral("ses_%1").arg(*c.expected)) : std::nullopt;
        EXPECT_EQ(latestSessionID(path, QString::fromLatin1(c.project)), expected) << c.project;
    }
}

TEST(OpenCodeSessionReader, OnlyTheEightyNewestTopLevelSessionsAreCandidates)
{
    const QString path = newDatabasePath();
    {
        OpenCodeTestDatabase db(path);
        db.addSession({.id = QStringLiteral("ses_old"), .directory = QStringLiteral("/p/old"), .updated = 1000});
        // These take the times 2000 to 2079. Together with ses_blank_parent at 9000 they put 81
        // top-level sessions ahead of ses_old, which therefore falls outside the 80 candidates
        // although its folder matches exactly.
        for (int i = 0; i < 80; ++i)
            db.addSession({.id = QStringLiteral("ses_%1").arg(i), .directory = QStringLiteral("/p/other"), .updated = 2000 + i});
        // The newest time together with an exact folder shows that the parent alone rules this
        // session out.
        db.addSession({.id = QStringLiteral("ses_child"), .directory = QStringLiteral("/p/child"), .updated = 9000,
                       .parentID = QStringLiteral("ses_0")});
        // The optional is set but holds a null QString, so an empty text is stored and not SQL
        // NULL. Such a parent must count as none.
        db.addSession({.id = QStringLiteral("ses_blank_parent"), .directory = QStringLiteral("/p/top"), .updated = 9000,
                       .parentID = QString()});
    }
    EXPECT_EQ(latestSessionID(path, QStringLiteral("/p/old")), std::nullopt) << "the 82nd newest is never found";
    EXPECT_EQ(latestSessionID(path, QStringLiteral("/p/child")), std::nullopt) << "sub-sessions never match";
    EXPECT_EQ(latestSessionID(path, QStringLiteral("/p/top")), QStringLiteral("ses_blank_parent"));
}

TEST(OpenCodeSessionReader, MessageSummaryTakesEachValueFromTheNewestMessageCarryingIt)
{
    const QString path = newDatabasePath();
    {
        OpenCodeTestDatabase db(path);
        db.addSession({.id = QStringLiteral("ses_1"), .directory = QStringLiteral("/work/app"),
                       .title = QStringLiteral("Fix the importer"), .model = QStringLiteral("session-model"),
                       .summaryFiles = 3, .created = 1700000000000, .updated = 1700000900000});
        const QString s = QStringLiteral("ses_1");
        db.addMessage(QStringLiteral("msg_1"), s, message("user"), 1000);
        // Older assistant message with values for model, mode and tokens. Only its tokens should
        // survive, since msg_4 brings its own model and mode.
        db.addMessage(QStringLiteral("msg_2"), s,
                      message("assistant", {{QStringLiteral("modelID"), QStringLiteral("old-model")},
                                            {QStringLiteral("mode"), QStringLiteral("plan")},
                                            {QStringLiteral("tokens"), QJsonObject{{QStringLiteral("total"), 5000}}}}),
                      2000);
        db.addMessage(QStringLiteral("msg_3"), s, message("user"), 3000);
        // Its model object has a providerID but no model id, so the provider stands in for the
        // name. A token total of 0 does not count as carrying a value, and the search goes on to
        // msg_2.
        db.addMessage(QStringLiteral("msg_4"), s,
                      message("assistant", {{QStringLiteral("model"), QJsonObject{{QStringLiteral("providerID"), QStringLiteral("anthropic")}}},
                                            {QStringLiteral("agent"), QStringLiteral("build")},
                                            {QStringLiteral("tokens"), QJsonObject{{QStringLiteral("total"), 0}}}}),
                      4000);
        // The three newest messages have a role in the wrong case, an unrelated role and no role,
        // so none of them may change the counts or become the prompt.
        db.addMessage(QStringLiteral("msg_5"), s, message("User"), 5000);
        db.addMessage(QStringLiteral("msg_6"), s, message("system"), 6000);
        db.addMessage(QStringLiteral("msg_7"), s, QJsonObject{{QStringLiteral("text"), QStringLiteral("no role")}}, 7000);
        db.addPart(QStringLiteral("prt_1"), QStringLiteral("msg_3"), s, textPart(QStringLiteral("  Run the tests\n")));
        // Has a text field but the type "file", so it must stay out of the prompt.
        db.addPart(QStringLiteral("prt_2"), QStringLiteral("msg_3"), s,
                   {{QStringLiteral("type"), QStringLiteral("file")}, {QStringLiteral("text"), QStringLiteral("not text")}});
        db.addPart(QStringLiteral("prt_3"), QStringLiteral("msg_3"), s, textPart(QStringLiteral("   ")));
        db.addPart(QStringLiteral("prt_4"), QStringLiteral("msg_3"), s, textPart(QStringLiteral("and fix them")));
        // Carries the lowest part id but belongs to the older user message, so it must not reach
        // the prompt.
        db.addPart(QStringLiteral("prt_0"), QStringLiteral("msg_1"), s, textPart(QStringLiteral("older prompt")));
    }
    auto store = OpenCodeSQLiteStore::open(path);
    ASSERT_TRUE(store);
    const auto record = OpenCodeSessionReader(*store).latestSession(QStringLiteral("/work/app"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->userMessageCount, 2) << "User (capital U) and system count for nothing";
    EXPECT_EQ(record->assistantMessageCount, 2);
    EXPECT_EQ(record->model, QStringLiteral("anthropic"));
    EXPECT_EQ(record->mode, QStringLiteral("build"));
    EXPECT_EQ(record->contextTokens, 5000);
    // Built from msg_3 alone: prt_1 is trimmed, prt_2 and the blank prt_3 drop out, and prt_4
    // follows after a line break.
    EXPECT_EQ(record->lastPrompt, QStringLiteral("Run the tests\nand fix them"));
    EXPECT_EQ(record->title, QStringLiteral("Fix the importer"));
    // Comes from summary_files, as no patch part was written.
    EXPECT_EQ(record->changedFileCount, 3);
    EXPECT_EQ(record->startedAt, Date::fromSecondsSince1970(1700000000));
    EXPECT_EQ(record->updatedAt, Date::fromSecondsSince1970(1700000900));
    // The row stores 0 in time_archived, which must not be taken for an archive time.
    EXPECT_FALSE(record->isArchived);
}

TEST(OpenCodeSessionReader, PromptIsCutAtTwoThousandCharacters)
{
    const QString path = newDatabasePath();
    {
        OpenCodeTestDatabase db(path);
        db.addSession({.id = QStringLiteral("ses_1"), .directory = QStringLiteral("/work/app"), .updated = 1000});
        db.addMessage(QStringLiteral("msg_1"), QStringLiteral("ses_1"), message("user"), 1000);
        // Three parts of 1500, 1500 and 2000 characters; "é" as a letter and a combining accent.
        db.addPart(QStringLiteral("prt_1"), QStringLiteral("msg_1"), QStringLiteral("ses_1"), textPart(QString(1500, u'a')));
        db.addPart(QStringLiteral("prt_2"), QStringLiteral("msg_1"), QStringLiteral("ses_1"),
                   textPart(QStringLiteral("e\u0301").repeated(1500)));
        db.addPart(QStringLiteral("prt_3"), QStringLiteral("msg_1"), QStringLiteral("ses_1"), textPart(QString(2000, u'c')));
    }
    auto store = OpenCodeSQLiteStore::open(path);
    ASSERT_TRUE(store);
    const auto record = OpenCodeSessionReader(*store).latestSession(QStringLiteral("/work/app"));
    ASSERT_TRUE(record);
    // The limit counts visible characters: 1500 letters from the first part plus 500 accented ones
    // from the second make 2000. Each accented letter is two UTF-16 units but counts once, and the
    // joining line break is not counted. The cut never splits a letter from its accent, and the
    // third part is left out entirely.
    EXPECT_EQ(record->lastPrompt, QString(1500, u'a') + u'\n' + QStringLiteral("e\u0301").repeated(500));
}

TEST(OpenCodeSessionReader, ModelAndModeFallBackToTheSessionRow)
{
    struct Case {
        std::optional<QString> model;
        std::optional<QString> permission;
        std::optional<QString> agent;
        std::optional<QString> expectedModel;
        std::optional<QString> expectedMode;
    };
    // For the model, a JSON object gives its id, or its providerID when there is no id; text that
    // does not parse as JSON is taken as the name itself. For the mode, a plain word in permission
    // wins over agent, while a JSON object or array there holds rules and is passed over. The
    // third case has no agent to fall back on, so it has no mode.
    const Case cases[] = {
        {QStringLiteral(R"({"id":"m1","providerID":"p1"})"), QStringLiteral("plan"), QStringLiteral("build"),
         QStringLiteral("m1"), QStringLiteral("plan")},
        {QStringLiteral(R"({"providerID":"p1"})"), QStringLiteral(R"({"edit":"ask"})"), QStringLiteral("build"),
         QStringLiteral("p1"), QStringLiteral("build")},
        {QStringLiteral(R"({"id":"","modelID":"m2"})"), QStringLiteral(R"([{"edit":"ask"}])"), std::nullopt,
         std::nullopt, std::nullopt},
        {QStringLiteral("{not json"), std::nullopt, QStringLiteral("build"), QStringLiteral("{not json"), QStringLiteral("build")},
        {QStringLiteral("claude-sonnet-4-5"), std::nullopt, std::nullopt, QStringLiteral("claude-sonnet-4-5"), std::nullopt},
    };
    for (const Case &c : cases) {
        const QString path = newDatabasePath();
        {
            OpenCodeTestDatabase db(path);
            // No messages are added, which leaves the session row as the only source for both
            // values.
            db.addSession({.id = QStringLiteral("ses_1"), .directory = QStringLiteral("/work/app"), .model = c.model,
                           .permission = c.permission, .agent = c.agent, .updated = 1000});
        }
        auto store = OpenCodeSQLiteStore::open(path);
        ASSERT_TRUE(store);
        const auto record = OpenCodeSessionReader(*store).latestSession(QStringLiteral("/work/app"));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->model, c.expectedModel) << c.model.value_or(QStringLiteral("-")).toStdString();
        EXPECT_EQ(record->mode, c.expectedMode) << c.permission.value_or(QStringLiteral("-")).toStdString();
    }
    // An empty id with no provider gives no model at all.
    EXPECT_EQ(OpenCodeSessionReader::modelName(QStringLiteral(R"({"id":""})")), std::nullopt);
    EXPECT_EQ(OpenCodeSessionReader::modelName(std::nullopt), std::nullopt);
}

TEST(OpenCodeSessionReader, OldestSchemaReadsWithDefaults)
{
    const QString path = newDatabasePath();
    {
        OpenCodeTestDatabase db(path, {.sessionOptionalColumns = false, .messageTimeCreated = false,
                                       .partSessionID = false, .partTimeCreated = false, .todoTable = false});
        db.addSession({.id = QStringLiteral("ses_1"), .directory = QStringLiteral("/work/app"), .updated = 1700000000000});
        // Without creation times the row order decides which user message is the latest.
        db.addMessage(QStringLiteral("msg_b"), QStringLiteral("ses_1"), message("user"));
        // Added after msg_b although its id sorts before it. Expecting "newest" therefore proves
        // that row order decides and not the id.
        db.addMessage(QStringLiteral("msg_a"), QStringLiteral("ses_1"), message("user"));
        db.addPart(QStringLiteral("prt_1"), QStringLiteral("msg_a"), QStringLiteral("ses_1"), textPart(QStringLiteral("newest")));
        db.addPart(QStringLiteral("prt_2"), QStringLiteral("msg_b"), QStringLiteral("ses_1"), textPart(QStringLiteral("oldest")));
    }
    auto store = OpenCodeSQLiteStore::open(path);
    ASSERT_TRUE(store);
    const auto record = OpenCodeSessionReader(*store).latestSession(QStringLiteral("/work/app"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->lastPrompt, QStringLiteral("newest"));
    EXPECT_EQ(record->title, std::nullopt);
    // With no time_created column the start is absent, not the epoch.
    EXPECT_EQ(record->startedAt, std::nullopt);
    EXPECT_FALSE(record->isArchived);
    EXPECT_TRUE(record->todos.isEmpty());
}

TEST(OpenCodeSessionReader, MissingRequiredColumnGivesNoSession)
{
    const QString path = newDatabasePath();
    {
        OpenCodeTestDatabase db(path);
        db.addSession({.id = QStringLiteral("ses_1"), .directory = QStringLiteral("/work/app"), .updated = 1000});
        // Renaming keeps the rows in place and takes away only the column name that the reader
        // needs.
        db.exec("ALTER TABLE part RENAME COLUMN message_id TO msg");
    }
    auto store = OpenCodeSQLiteStore::open(path);
    // The store still opens; the check for required columns belongs to the reader.
    ASSERT_TRUE(store);
    EXPECT_FALSE(OpenCodeSessionReader(*store).requiredSchemaIsAvailable());
    // latestSession has to give nothing by itself, without the caller asking
    // requiredSchemaIsAvailable first.
    EXPECT_EQ(OpenCodeSessionReader(*store).latestSession(QStringLiteral("/work/app")), std::nullopt);
}

} // namespace
} // namespace qm
