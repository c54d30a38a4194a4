/*
 * Checks how session metadata is found at the head of a rollout, how it is cached, and how the
 * small readers for token counts, loose JSON values and setting labels treat odd input. The
 * file-based tests write a rollout, force its modification time where caching matters, and then
 * ask for the metadata. The cache is shared by the tests of one process and is keyed by path with
 * a date check, so tests use separate paths and do not assume that it starts empty.
 */
#include "agents/codex/codex_session_meta.h"

#include "support/test_files.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace qm::AgentContext {
namespace {

const QByteArray metaLine =
    R"({"timestamp":"2025-03-02T10:00:00.000Z","type":"session_meta","payload":{"id":"019a-meta","cwd":"/repo"}})";
const QByteArray otherLine = R"({"timestamp":"2025-03-02T10:00:01.000Z","type":"turn_context","payload":{"cwd":"/repo"}})";

void setModificationTime(const QString &path, time_t seconds)
{
    const utimbuf times{seconds, seconds};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

TEST(CodexSessionMeta, HeadMetadataIsReadOnceWhileTheFileIsUnchanged)
{
    const QString folder = test::makeTempFolder();
    const QString path = folder + QStringLiteral("/rollout-a.jsonl");
    // The Windows line endings check that a trailing carriage return does not spoil the record.
    test::writeFile(path, metaLine + "\r\n" + otherLine + "\r\n");
    // Writing gives a file a fresh modification time, so it is set by hand after each write. The
    // equal value below is what hides the changed content.
    setModificationTime(path, 1740909600);
    const auto meta = parseCodexSessionMeta(path);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->sessionID, QStringLiteral("019a-meta"));
    EXPECT_EQ(meta->cwd, QStringLiteral("/repo"));

    // Same modification date: answered from the cache without reading the new content.
    test::writeFile(path, otherLine + "\n");
    setModificationTime(path, 1740909600);
    EXPECT_EQ(parseCodexSessionMeta(path), meta);
    setModificationTime(path, 1740909601);
    // One second of difference is enough to force a new read. The file now holds only a turn
    // context, so the earlier metadata must not linger.
    EXPECT_EQ(parseCodexSessionMeta(path), std::nullopt);
}

// Two limits apply to the search: a number of lines, tested at 25 and 26, and an amount of data,
// tested with very long lines.
TEST(CodexSessionMeta, MetadataMustStartWithinTheHead)
{
    const QString folder = test::makeTempFolder();
    struct Case {
        const char *name;
        QByteArray content;
        bool found;
    };
    QByteArray twentyFiveOthers;
    for (int i = 0; i < 25; ++i)
        twentyFiveOthers += otherLine + '\n';
    QByteArray twentyFourOthers;
    for (int i = 0; i < 24; ++i)
        twentyFourOthers += otherLine + '\n';
    // The padding alone is 20000 bytes, so the metadata on the second line lies outside the head
    // although it is well within the line limit.
    const QByteArray longFirstLine = R"({"type":"response_item","payload":{"pad":")" + QByteArray(20000, 'x') + "\"}}\n";
    // A long meta line cut by the head limit inside a multi-byte character, followed by nothing useful.
    const QByteArray cutInsideCharacter = metaLine + '\n' + "{\"pad\":\"" + QByteArray(19990 - metaLine.size(), 'x')
        + QByteArray("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9") + "\"}\n";
    const Case cases[] = {
        {"line 25", twentyFourOthers + metaLine + '\n', true},
        {"line 26", twentyFiveOthers + metaLine + '\n', false},
        {"after a first line longer than the head", longFirstLine + metaLine + '\n', false},
        {"head cut inside a character", cutInsideCharacter, true},
        {"empty file", QByteArray(), false},
        {"meta without cwd", R"({"type":"session_meta","payload":{"id":"x"}})", true},
    };
    for (const Case &c : cases) {
        // The case name becomes the file name, so each case has its own cache entry and names must
        // be valid in a path.
        const QString path = folder + u'/' + QString::fromUtf8(c.name) + QStringLiteral(".jsonl");
        test::writeFile(path, c.content);
        EXPECT_EQ(parseCodexSessionMeta(path).has_value(), c.found) << c.name;
    }
    // Reads the file the loop wrote for the last case. A missing folder still counts as metadata,
    // with the field left unset.
    EXPECT_EQ(parseCodexSessionMeta(folder + QStringLiteral("/meta without cwd.jsonl"))->cwd, std::nullopt);
}

TEST(CodexSessionMeta, CacheEmptiesPast600Paths)
{
    const Date date = Date::fromSecondsSince1970(5);
    // The loop runs on the cache's own count, not on the index, because earlier tests may have
    // left entries. Each new path adds one until 600 are held.
    for (int i = 0; codexMetaCacheCount() < 600; ++i)
        storeCodexMeta(CodexSessionMeta{QString::number(i), std::nullopt}, QStringLiteral("/p/%1").arg(i), date);
    // The separate found flag is needed because the absence of metadata can be cached too. A date
    // one second off counts as a miss.
    EXPECT_TRUE(cachedCodexMeta(QStringLiteral("/p/7"), date).found);
    EXPECT_FALSE(cachedCodexMeta(QStringLiteral("/p/7"), date.addingSeconds(1)).found);
    storeCodexMeta(std::nullopt, QStringLiteral("/p/new"), date);
    // Storing one path beyond 600 clears everything, including the entry just added, so the count
    // is 0 and not 1.
    EXPECT_EQ(codexMetaCacheCount(), 0);
}

TEST(CodexSessionMeta, TokenCountsPreferTheLastTurn)
{
    // The argument is spliced in after the type, so it must be empty or begin with a comma.
    const auto payload = [](const char *info) {
        return QJsonDocument::fromJson(QByteArray(R"({"type":"token_count")") + info + "}").object();
    };
    const auto last = parseCodexTokenCount(payload(R"(,"info":{"last_token_usage":{"input_tokens":1200},
        "total_token_usage":{"input_tokens":9000},"model_context_window":272000})"));
    ASSERT_TRUE(last);
    // The last turn's 1200 is chosen over the session total of 9000. The total is used only when
    // no last-turn usage is present, as in the next case.
    EXPECT_EQ(last->tokens, 1200);
    EXPECT_EQ(last->window, 272000);
    const auto total = parseCodexTokenCount(payload(R"(,"info":{"total_token_usage":{"total_tokens":5000}})"));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->tokens, 5000);
    EXPECT_EQ(total->window, std::nullopt);
    // An empty last-turn usage still hides the total.
    EXPECT_FALSE(parseCodexTokenCount(payload(R"(,"info":{"last_token_usage":{},"total_token_usage":{"total_tokens":5}})")));
    EXPECT_FALSE(parseCodexTokenCount(payload("")));
}

// Text must be a whole number after trimming, with an optional sign, and must fit the integer
// type. JSON numbers are treated more loosely and lose their fraction toward zero, so -3.9 gives
// -3 and not -4.
TEST(CodexSessionMeta, LenientValueReaders)
{
    EXPECT_EQ(intValue(QJsonValue(QStringLiteral("  42 "))), 42);
    EXPECT_EQ(intValue(QJsonValue(QStringLiteral("+7"))), 7);
    EXPECT_EQ(intValue(QJsonValue(QStringLiteral("-7"))), -7);
    EXPECT_EQ(intValue(QJsonValue(QStringLiteral("4.5"))), std::nullopt);
    EXPECT_EQ(intValue(QJsonValue(QStringLiteral("12a"))), std::nullopt);
    EXPECT_EQ(intValue(QJsonValue(QStringLiteral("99999999999999999999"))), std::nullopt);
    EXPECT_EQ(intValue(QJsonValue(3.9)), 3);
    EXPECT_EQ(intValue(QJsonValue(-3.9)), -3);
    EXPECT_EQ(intValue(QJsonValue()), std::nullopt);

    EXPECT_EQ(jsonDictionary(QJsonValue(QStringLiteral("{\"status\":\"complete\"}")))->value(QLatin1StringView("status")),
              QJsonValue(QStringLiteral("complete")));
    EXPECT_FALSE(jsonDictionary(QJsonValue(QStringLiteral("[1]"))));
    // Only text that encodes an object is unpacked. A value that is already an object is refused,
    // as are an encoded array and plain text.
    EXPECT_FALSE(jsonDictionary(QJsonObject{{QStringLiteral("a"), 1}}));
    EXPECT_FALSE(jsonDictionary(QJsonValue(QStringLiteral("not json"))));
}

TEST(CodexSessionMeta, SettingLabelsAndPermissionMode)
{
    const auto humanized = [](const char *text) { return humanizedCodexValue(QString::fromUtf8(text)); };
    EXPECT_EQ(humanized("on-request"), QStringLiteral("On Request"));
    EXPECT_EQ(humanized("workspace_write"), QStringLiteral("Workspace Write"));
    // Plain capitalisation would give "Xhigh", so this value needs its own spelling.
    EXPECT_EQ(humanized("XHIGH"), QStringLiteral("XHigh"));
    EXPECT_EQ(humanized("gpt-5-codex"), QStringLiteral("Gpt 5 Codex"));
    EXPECT_EQ(humanized("   "), std::nullopt);

    struct Case {
        std::optional<QString> approval;
        std::optional<QString> sandbox;
        std::optional<QString> expected;
    };
    // The sandbox label comes first and the approval label second. Full access without approval
    // collapses into one label, unknown values are still made readable, and a blank value counts
    // as absent, so no stray separator appears.
    const Case cases[] = {
        {QStringLiteral("never"), QStringLiteral("danger-full-access"), QStringLiteral("Full Access")},
        {QStringLiteral("on-request"), QStringLiteral("workspace-write"), QStringLiteral("Workspace Write · On Request")},
        {QStringLiteral("untrusted"), std::nullopt, QStringLiteral("Untrusted")},
        {std::nullopt, QStringLiteral("READ-ONLY"), QStringLiteral("Read Only")},
        {QStringLiteral("on-failure"), QStringLiteral("custom-box"), QStringLiteral("Custom Box · On Failure")},
        {QStringLiteral("on-failure"), QStringLiteral("  "), QStringLiteral("On Failure")},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codexPermissionMode(c.approval, c.sandbox), c.expected)
            << c.approval.value_or(QStringLiteral("-")).toStdString();
}

} // namespace
} // namespace qm::AgentContext
