/*
 * Checks the building blocks for reading agent transcripts: the tail of a session file, its split
 * into lines, and the parsing of a line into a JSON object, a date or plain text. It also covers
 * how a session's folder is matched to a project, how goals are recorded, and the cache of parsed
 * sessions. Each test calls its functions directly; only the tail test touches files, and the
 * cache is state that outlives a single call.
 */
#include "agents/transcript_reading.h"

#include "support/test_files.h"

#include <gtest/gtest.h>

namespace qm::AgentContext {
namespace {

TEST(TranscriptReading, TailStartsAtALineBoundaryAndSkipsUndecodableLines)
{
    const QString folder = test::makeTempFolder();
    struct Case {
        const char *name;
        QByteArray content;
        qint64 maxBytes;
        std::optional<QString> expected;
    };
    // The content of the first two cases is nine bytes long. With a limit of 8 the tail is
    // "b\ncd\nef\n", and everything up to its first line feed goes, as it may be half a line. If
    // that would leave nothing, as with "efg\n", the tail is kept. In the "é" case the last 6 of 8
    // bytes begin at the second byte of the character, which would not decode by itself. The
    // undecodable line costs only itself, not the whole text.
    const Case cases[] = {
        {"exactly the limit is read whole", "ab\ncd\nef\n", 9, QStringLiteral("ab\ncd\nef\n")},
        {"one byte more starts at offset 1, partial line dropped", "ab\ncd\nef\n", 8, QStringLiteral("cd\nef\n")},
        {"a tail without line feed is kept whole", "abcdefgh", 4, QStringLiteral("efgh")},
        {"a tail whose only line feed is its last byte is kept whole", "abcdefg\n", 4, QStringLiteral("efg\n")},
        // The cut falls inside "é" (two bytes); the partial first line is dropped with it.
        {"a cut inside a character decodes cleanly", "x\xC3\xA9z\nok\n", 6, QStringLiteral("ok\n")},
        {"a non-UTF-8 line is left out, the others kept", "one\n\xFF\xFE bad\ntwo\n", 100,
         QStringLiteral("one\ntwo\n")},
    };
    for (const Case &c : cases) {
        const QString path = folder + u'/' + QString::fromUtf8(c.name) + QStringLiteral(".jsonl");
        test::writeFile(path, c.content);
        EXPECT_EQ(readSessionText(path, c.maxBytes), c.expected) << c.name;
    }
    // A file that cannot be found gives no value, which callers can tell from an empty transcript.
    EXPECT_EQ(readSessionText(folder + QStringLiteral("/missing.jsonl"), 100), std::nullopt);
}

TEST(TranscriptReading, LinesSplitAtLineFeedsAndCarriageReturns)
{
    const QString text = QStringLiteral("a\r\nb\n\nc");
    QStringList lines;
    for (QStringView line : splitTranscriptLines(text))
        lines.append(line.toString());
    // Neither the gap inside "\r\n" nor the blank line before "c" produces an entry, so a line's
    // position in the list is not its line number in the file.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(TranscriptReading, OnlyObjectLinesAreRecords)
{
    EXPECT_FALSE(jsonObjectFromLine(u"[1,2]"));
    EXPECT_FALSE(jsonObjectFromLine(u"\"text\""));
    EXPECT_FALSE(jsonObjectFromLine(u"{\"type\":\"user\","));
    // An empty object is still a record, so the optional must be tested for a value and not for
    // content. The assertion also guards the dereference below.
    ASSERT_TRUE(jsonObjectFromLine(u"{}"));
    EXPECT_TRUE(jsonObjectFromLine(u"{}")->isEmpty());
}

TEST(TranscriptReading, PathsAreRelatedWhenEqualOrNested)
{
    struct Case {
        std::optional<QString> session;
        const char *project;
        bool related;
    };
    // Either folder may contain the other, but only at a whole path component: "/src/app2" begins
    // with the same characters as "/src/app" and is still unrelated. Outer spaces and trailing
    // slashes are ignored on the way.
    const Case cases[] = {
        {QStringLiteral("/src/app/"), "/src/app", true},
        {QStringLiteral("/src"), "/src/app", true},
        {QStringLiteral("/src/app/sub"), "/src/app", true},
        {QStringLiteral(" /src/app "), "/src/app//", true},
        {QStringLiteral("/src/app2"), "/src/app", false},
        {QStringLiteral("/src/ap"), "/src/app", false},
        {std::nullopt, "/src/app", false},
        // A blank folder would be a prefix of every path; it belongs to no project.
        {QString(), "/src/app", false},
        {QStringLiteral("   "), "/src/app", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pathsAreRelated(c.session, QString::fromUtf8(c.project)), c.related)
            << c.session.value_or(QStringLiteral("<none>")).toStdString() << " / " << c.project;
}

TEST(TranscriptReading, IsoDatesWithAndWithoutFractionAndWithOffsets)
{
    // All three name the same second: 10:15:27 at +01:00 is 09:15:27 in UTC. The fraction is kept
    // to the millisecond.
    EXPECT_EQ(parseISODate(u"2025-03-01T09:15:27.482Z"), Date::fromSecondsSince1970(1740820527.482));
    EXPECT_EQ(parseISODate(u"2025-03-01T09:15:27Z"), Date::fromSecondsSince1970(1740820527));
    EXPECT_EQ(parseISODate(u"2025-03-01T10:15:27+01:00"), Date::fromSecondsSince1970(1740820527));
    // Refused in turn: a space in place of the T, no zone, a day that February lacks, a dot
    // without digits, an offset without its colon, and empty text. Each gives no value, not a
    // guessed date.
    for (const char16_t *bad : {u"2025-03-01 09:15:27", u"2025-03-01T09:15:27", u"2025-02-30T09:15:27Z",
                                u"2025-03-01T09:15:27.Z", u"2025-03-01T09:15:27+0100", u""})
        EXPECT_EQ(parseISODate(QStringView(bad)), std::nullopt) << QString::fromUtf16(bad).toStdString();
}

TEST(TranscriptReading, TextRepresentationOfJsonValues)
{
    EXPECT_EQ(textRepresentation(QJsonValue(QStringLiteral(" x "))), QStringLiteral(" x "));
    EXPECT_EQ(textRepresentation(QJsonValue(42)), QStringLiteral("42"));
    EXPECT_EQ(textRepresentation(QJsonValue(4.5)), QStringLiteral("4.5"));
    // Booleans become "1" and "0", not words. Text keeps its outer spaces, and null becomes empty
    // text.
    EXPECT_EQ(textRepresentation(QJsonValue(true)), QStringLiteral("1"));
    EXPECT_EQ(textRepresentation(QJsonValue(false)), QStringLiteral("0"));
    EXPECT_EQ(textRepresentation(QJsonArray{1, QStringLiteral("a")}), QStringLiteral("[1,\"a\"]"));
    EXPECT_EQ(textRepresentation(QJsonValue()), QString());
}

TEST(TranscriptReading, RecordingAGoalReplacesTheEntryWithItsTextInPlace)
{
    GoalRecorder goals;
    goals.record({QStringLiteral("A"), AgentGoalStatus::active});
    goals.record({QStringLiteral("B"), AgentGoalStatus::active});
    goals.record({QStringLiteral("A"), AgentGoalStatus::complete});
    goals.record({QStringLiteral("  "), AgentGoalStatus::cancelled});
    // Three goals with text leave two entries: the second "A" updates the first in its old place,
    // ahead of "B", and the blank goal never enters the history.
    ASSERT_EQ(goals.history().size(), 2);
    EXPECT_EQ(goals.history()[0].text, QStringLiteral("A"));
    EXPECT_EQ(goals.history()[0].status, AgentGoalStatus::complete);
    EXPECT_EQ(goals.history()[1].text, QStringLiteral("B"));
    // A blank goal still becomes current.
    EXPECT_EQ(goals.current()->status, AgentGoalStatus::cancelled);

    GoalRecorder many;
    for (int i = 0; i < 15; ++i)
        many.record({QString::number(i), AgentGoalStatus::active});
    // Newest first and at most 12: of the goals 0 to 14 the list runs from 14 down to 3.
    // history(), in contrast, keeps the order of recording.
    const auto recent = many.recentHistory();
    ASSERT_EQ(recent.size(), 12);
    EXPECT_EQ(recent.first().text, QStringLiteral("14"));
    EXPECT_EQ(recent.last().text, QStringLiteral("3"));
}

TEST(TranscriptReading, ParseCacheMatchesExactDatesAndEmptiesPast300Entries)
{
    const Date date = Date::fromSecondsSince1970(1000);
    ParsedSessionResult result;
    result.summary = AgentTranscriptSummary{};
    storeParsedSession(ParsedSessionCache::codex, result, QStringLiteral("p|f"), date);
    EXPECT_EQ(cachedParsedSession(ParsedSessionCache::codex, QStringLiteral("p|f"), date), result);
    // A file date even a millisecond off is a miss, so a changed transcript is parsed again. The
    // same key is also unknown to the other agent's cache.
    EXPECT_EQ(cachedParsedSession(ParsedSessionCache::codex, QStringLiteral("p|f"), date.addingSeconds(0.001)),
              std::nullopt);
    EXPECT_EQ(cachedParsedSession(ParsedSessionCache::claude, QStringLiteral("p|f"), date), std::nullopt);

    // Counts entries instead of rounds because "p|f" is already stored. The next new key then
    // empties the cache, and that result is not kept either, so a caller must not rely on finding
    // what it just stored.
    for (int i = 0; parsedSessionCacheCount(ParsedSessionCache::codex) < 300; ++i)
        storeParsedSession(ParsedSessionCache::codex, result, QStringLiteral("key-%1").arg(i), date);
    storeParsedSession(ParsedSessionCache::codex, result, QStringLiteral("key-301"), date);
    EXPECT_EQ(parsedSessionCacheCount(ParsedSessionCache::codex), 0);
    EXPECT_EQ(cachedParsedSession(ParsedSessionCache::codex, QStringLiteral("key-301"), date), std::nullopt);
}

} // namespace
} // namespace qm::AgentContext
