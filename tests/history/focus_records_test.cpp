/*
 * Checks that the history's record types survive being written and read back, and that reading
 * refuses incomplete or mistyped data instead of filling it with defaults. A fully filled span
 * serves as the common sample: tests reopen it, change one field, or send it through the database,
 * the JSON file and plain JSON text, and then compare whole values. Further tests cover the size
 * limits applied before storage, the texts derived from git activities, the raw values of the
 * retention policies, and the daily record's fast JSON output. Each test builds its own values, so
 * their order does not matter.
 */
#include "history_test_support.h"

#include "base/characters.h"
#include "history/focus_span_json_file.h"
#include "models/daily_project_activity_record.h"
#include "models/history_timeline_entry.h"
#include "models/since_last_focus_history_entry.h"
#include "models/since_last_focus_summary.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Text that does not parse to a JSON object comes out as an empty object, so the sample texts must
// be well formed for a case to test the field it is about.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A closed span with every list filled and dates that have fractions of seconds.
FocusSpan fullSpan()
{
    FocusSnapshot start = test::paneSnapshot(QStringLiteral("%3"), QStringLiteral("/work/app"));
    start.projectID = QStringLiteral("proj-1");
    start.toolCallCount = 40;
    start.agentTodoCount = 3;
    start.gitStatusCount = 2;
    start.recentToolNames = QStringList{QStringLiteral("Edit"), QStringLiteral("Bash")};
    start.openTodoTitles = QStringList{QStringLiteral("Write tests")};
    start.changedGitFiles = QStringList{QStringLiteral("a.cpp")};
    start.toolActivities = QList<FocusToolActivity>{
        {QStringLiteral("claudeCode|s1|t1|1700000000.25"), Date::fromReferenceSeconds(721692800.123456789),
         QStringLiteral("Edit"), QString(), QStringLiteral("failed")}};
    // The first entry has every optional field and the second has none of them, not even the
    // modification date, so a round trip covers both forms within one list.
    start.gitActivities = QList<FocusGitActivity>{
        {QStringLiteral("M|a.cpp"), QStringLiteral("a.cpp"), QStringLiteral("M"), QStringLiteral("@@ -1 +1 @@"), 12, 3,
         Date::fromReferenceSeconds(794999990.123456789)},
        {QStringLiteral("?|b.cpp"), QStringLiteral("b.cpp"), QStringLiteral("?"), std::nullopt, std::nullopt,
         std::nullopt}};
    start.commitActivities = QList<FocusCommitActivity>{{QStringLiteral("abc1234"), QStringLiteral("abc1234 Fix it")}};
    start.processActivities =
        QList<FocusProcessActivity>{{QStringLiteral("42|vite"), QStringLiteral("vite"), QStringLiteral("node vite")}};
    // The timestamp lies about two thousand years before the reference date. Large negative
    // seconds must come back as exactly as the small fractions above. The two absent fields around
    // the 1200 show that a gap between optional values keeps its place.
    start.goalActivities = QList<FocusGoalActivity>{{QStringLiteral("codex|s|active|1.5"),
                                                     Date::fromReferenceSeconds(-63113904000.0), QStringLiteral("Ship"),
                                                     QStringLiteral("active"), std::nullopt, 1200, std::nullopt}};
    // The ends differ in one field only, so code that took them for equal and kept one snapshot
    // for both would lose "vim" and fail the comparisons.
    FocusSnapshot end = start;
    end.currentCommand = QStringLiteral("vim");
    return FocusSpan{QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
                     Date::fromReferenceSeconds(795000000.0001),
                     Date::fromReferenceSeconds(795000123.987654321),
                     QStringLiteral("hook-pane"),
                     QStringLiteral("focus_changed"),
                     start,
                     end};
}

TEST(FocusSpanCoding, OpenAndClosedSpansRoundTripExactlyThroughJsonText)
{
    const FocusSpan closed = fullSpan();
    FocusSpan open = closed;
    // The end date, the reason and the end snapshot are cleared together, as a span that is still
    // running has none of them.
    open.endedAt.reset();
    open.endedBecause.reset();
    open.endSnapshot.reset();

    for (const FocusSpan &span : {closed, open}) {
        const auto decoded = FocusSpan::fromJsonText(span.toJsonText());
        ASSERT_TRUE(decoded);
        // Equality covers the dates too, so fractions such as .0001 and .987654321 must come
        // through the text without rounding.
        EXPECT_EQ(*decoded, span);
    }
    const QJsonObject openJson = open.toJson();
    // QJsonObject returns its keys sorted, hence the alphabetical order. The three end fields
    // leave no key at all; a null written for one of them would add its name to this list.
    EXPECT_EQ(openJson.keys(), (QStringList{QStringLiteral("enteredBecause"), QStringLiteral("id"),
                                            QStringLiteral("startSnapshot"), QStringLiteral("startedAt")}));
    EXPECT_TRUE(openJson.value(QLatin1String("startedAt")).isDouble()); // seconds since 2001
}

TEST(FocusSpanCoding, AbsentListsStayAbsentAndEmptyListsStayEmpty)
{
    FocusSnapshot snapshot = test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/p"));
    // One list is taken away while the other stays present but empty. The two states mean
    // different things, nothing known against nothing there, and bounding followed by coding must
    // not turn one into the other.
    snapshot.goalActivities.reset();
    const QJsonObject json = snapshot.boundedForHistoryStorage().toJson();
    EXPECT_FALSE(json.contains(QLatin1String("goalActivities")));
    EXPECT_EQ(json.value(QLatin1String("processActivities")).toArray().size(), 0);
    // The size check above would also pass for a missing key, as a missing value converts to an
    // empty array. This line proves that the empty list was really written.
    EXPECT_TRUE(json.contains(QLatin1String("processActivities")));
}

TEST(FocusSpanCoding, LenientWhereOptionalStrictWhereRequired)
{
    // Optional keys may be missing or null; unknown keys are ignored at every level.
    const auto open = FocusSpan::fromJson(parse(R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","startedAt":1.5,
        "endedAt":null,"enteredBecause":"hook","extra":1,
        "startSnapshot":{"focusSource":"codex","toolCallCount":0,"agentTodoCount":0,"gitStatusCount":0,"new":true}})"));
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isOpen());
    EXPECT_EQ(open->id, QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")); // canonical upper case
    // A list whose key is missing is read as absent, not as empty, which matches how it is
    // written.
    EXPECT_FALSE(open->startSnapshot->processActivities.has_value());

    const auto endedOnly = FocusSpan::fromJson(parse(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startedAt":1,
        "endedAt":2,"enteredBecause":"hook",
        "startSnapshot":{"focusSource":"tmux","toolCallCount":0,"agentTodoCount":0,"gitStatusCount":0}})"));
    ASSERT_TRUE(endedOnly);
    // The end date alone closes a span: neither a reason nor an end snapshot is given here, and
    // the span still reads as ended.
    EXPECT_FALSE(endedOnly->isOpen());

    // Each text departs from a readable span in one respect, named above it, and must give no span
    // at all. When a field becomes required or optional, this table and the two accepted samples
    // above have to change with it.
    const char *failing[] = {
        // no enteredBecause
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startedAt":1,
            "startSnapshot":{"focusSource":"tmux","toolCallCount":0,"agentTodoCount":0,"gitStatusCount":0}})",
        // no startSnapshot
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startedAt":1,"enteredBecause":"hook"})",
        // the snapshot lacks gitStatusCount
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startedAt":1,"enteredBecause":"hook",
            "startSnapshot":{"focusSource":"tmux","toolCallCount":0,"agentTodoCount":0}})",
        // unknown focus source
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startedAt":1,"enteredBecause":"hook",
            "startSnapshot":{"focusSource":"vscode","toolCallCount":0,"agentTodoCount":0,"gitStatusCount":0}})",
        // a start no calendar can hold
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startedAt":1e300,"enteredBecause":"hook",
            "startSnapshot":{"focusSource":"tmux","toolCallCount":0,"agentTodoCount":0,"gitStatusCount":0}})",
        // not a UUID
        R"({"id":"span-1","startedAt":1,"enteredBecause":"hook",
            "startSnapshot":{"focusSource":"tmux","toolCallCount":0,"agentTodoCount":0,"gitStatusCount":0}})",
        // one bad activity fails the whole snapshot: a commit without summary
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startedAt":1,"enteredBecause":"hook",
            "startSnapshot":{"focusSource":"tmux","toolCallCount":0,"agentTodoCount":0,"gitStatusCount":0,
            "commitActivities":[{"id":"abc"}]}})",
        // a present optional of the wrong type
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startedAt":1,"enteredBecause":"hook",
            "startSnapshot":{"focusSource":"tmux","toolCallCount":0,"agentTodoCount":0,"gitStatusCount":0,
            "paneID":7}})",
        // an end snapshot that differs from the start by lacking gitStatusCount, or is no object
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startedAt":1,"endedAt":2,"enteredBecause":"hook",
            "startSnapshot":{"focusSource":"tmux","toolCallCount":0,"agentTodoCount":0,"gitStatusCount":0},
            "endSnapshot":{"focusSource":"tmux","toolCallCount":0,"agentTodoCount":0}})",
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","startedAt":1,"endedAt":2,"enteredBecause":"hook",
            "startSnapshot":{"focusSource":"tmux","toolCallCount":0,"agentTodoCount":0,"gitStatusCount":0},
            "endSnapshot":7})",
    };
    for (const char *json : failing)
        EXPECT_FALSE(FocusSpan::fromJson(parse(json))) << json;

    const auto goal = FocusGoalActivity::fromJson(parse(R"({"id":"g","timestamp":3,"title":"t","status":"paused"})"));
    ASSERT_TRUE(goal);
    // The three optional fields were left out and must stay unset; a default of 0 for the tokens
    // or the time would look like a measured value.
    EXPECT_FALSE(goal->detail || goal->tokensUsed || goal->timeUsedSeconds);
}

// A span holds its snapshots shared: its two ends once when they are equal (and, read
// from the database, a target's snapshot repeated by its next span). Whichever way a
// span comes back (the database's pooled decoder, the JSON file, the text), it equals
// the one stored, equal ends are held once, and changing one end leaves the other alone.
TEST(FocusSpanSnapshots, EachWayBackGivesTheSpanStoredWithEqualEndsHeldOnce)
{
    FocusSpan different = fullSpan();
    // The lists are compared position by position later on, and the three spans share one start
    // date, so the ids have to rise in the order in which the spans are listed.
    different.id = test::uuid(1); // ids in the table's order
    FocusSpan equalEnds = different;
    equalEnds.id = test::uuid(2);
    equalEnds.endSnapshot = FocusSnapshot(*different.startSnapshot); // equal, not shared
    FocusSpan open = different;
    open.id = test::uuid(3);
    open.endedAt.reset();
    open.endedBecause.reset();
    open.endSnapshot.reset();
    const QList<FocusSpan> stored{different, equalEnds, open};

    const QString folder = test::makeTempFolder(QStringLiteral("span-snapshots"));
    const FocusHistoryDatabase database(folder + QStringLiteral("/focus-history.sqlite"));
    ASSERT_TRUE(database.upsertSpans(stored));
    QList<FocusSpan> fromText;
    for (const FocusSpan &span : stored)
        fromText.append(*FocusSpan::fromJsonText(span.toJsonText()));
    const struct {
        const char *way;
        // A JSON file that cannot be decoded turns into an empty list here, so the failure shows
        // as a mismatch with the stored spans under that way's name.
        QList<FocusSpan> spans;
    } ways[] = {{"database", database.loadSpans()},
                {"JSON file", decodeFocusSpanJSON(focusSpanJSONFileBytes(stored)).value_or(QList<FocusSpan>())},
                {"JSON text", fromText}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        const QList<FocusSpan> &loaded = way.spans;
        // This has to stop the test when it fails, because the lines below index up to the third
        // span.
        ASSERT_EQ(loaded, stored);
        EXPECT_FALSE(loaded[0].endSnapshot.sharesWith(loaded[0].startSnapshot));
        EXPECT_TRUE(loaded[1].endSnapshot.sharesWith(loaded[1].startSnapshot));
        EXPECT_FALSE(loaded[2].endSnapshot.has_value());
        // Making one side a std::string compares the text; two character pointers would compare
        // addresses.
        if (way.way == std::string("database")) { // a target's repeated snapshot is held once
            // The second and third spans were stored with equal start snapshots. Only the database
            // way is held to sharing across spans; the others are asked only to share the two ends
            // of one span.
            EXPECT_TRUE(loaded[2].startSnapshot.sharesWith(loaded[1].startSnapshot));
        }

        FocusSpan changed = loaded[1];
        // The end is changed through edit() while it shares its snapshot with the start, and with
        // the span it was copied from. The edit must first give it a snapshot of its own;
        // otherwise "less" would show up in the start and in the loaded span as well, which the
        // next two lines would catch.
        changed.endSnapshot.edit().currentCommand = QStringLiteral("less");
        EXPECT_EQ(changed.startSnapshot, *equalEnds.startSnapshot);
        EXPECT_EQ(loaded[1], equalEnds);
        EXPECT_EQ(changed.endSnapshot->currentCommand, QStringLiteral("less"));
    }
}

TEST(FocusSpanEquality, ComparesEveryFieldNeverOnlyTheId)
{
    const FocusSpan a = fullSpan();
    FocusSpan b = a;
    b.endedAt = b.endedAt->addingSeconds(1);
    EXPECT_NE(a, b);
    // Back to an equal copy, so that the next difference stands alone. It lies deep inside, in one
    // text of one activity in the start snapshot's list, and must still make the spans unequal.
    b = a;
    (*b.startSnapshot.edit().toolActivities)[0].detail = QStringLiteral("other");
    EXPECT_NE(a, b);
    FocusGitActivity git = (*a.startSnapshot->gitActivities)[0];
    FocusGitActivity otherGit = git;
    otherGit.additions = 13;
    EXPECT_NE(git, otherGit);
    // The hash has to follow the same fields as the comparison. The additions are tried here, and
    // below a modification date that one side lacks.
    EXPECT_NE(qHash(git), qHash(otherGit));
    otherGit = git;
    otherGit.modifiedAt.reset();
    EXPECT_NE(git, otherGit);
    EXPECT_NE(qHash(git), qHash(otherGit));
}

TEST(FocusSnapshotBounding, CutsTextsByCharactersAndListsByItems)
{
    FocusSnapshot s;
    // One character over the limit of 220: the text is cut to 217 and three dots fill it up to
    // 220. The pane id below is exactly 220 long and must stay whole, without dots.
    s.focusIdentifier = QString(221, u'x');
    s.paneID = QString(220, u'y');
    QString emoji;
    for (int i = 0; i < 300; ++i)
        emoji += QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one family emoji, five code points
    // 300 emoji are 300 characters as a reader sees them, but 2400 UTF-16 units, as each takes 8.
    // With a limit of 240 characters, 237 whole emoji and three dots remain. The prefix checked
    // below is thus 237 * 8 = 1896 units; a cut by units would split an emoji.
    s.focusTitle = emoji;
    QStringList names;
    for (int i = 0; i < 24; ++i)
        names.append(QStringLiteral("name%1").arg(i));
    // One name more than the 16 that are kept, while the 24 changed files are exactly at their own
    // limit and must all stay.
    s.recentToolNames = names.mid(0, 17);
    s.changedGitFiles = names;
    QList<FocusToolActivity> tools;
    // Both limits meet in this list: 30 items are cut to the first 16, ending with "t15", and the
    // first item's id of 250 characters is shortened to 220 like a text of the snapshot itself.
    for (int i = 0; i < 30; ++i)
        tools.append(test::tool(i == 0 ? QString(250, u'i') : QStringLiteral("t%1").arg(i)));
    s.toolActivities = tools;
    s.gitActivities = QList<FocusGitActivity>{
        {QStringLiteral("M|f"), QStringLiteral("f"), QStringLiteral("M"), QString(5000, u'd'), 1, 2}};

    const FocusSnapshot b = s.boundedForHistoryStorage();
    EXPECT_EQ(*b.focusIdentifier, QString(217, u'x') + QStringLiteral("..."));
    EXPECT_EQ(*b.paneID, *s.paneID);
    EXPECT_EQ(characterCount(*b.focusTitle), 240);
    EXPECT_TRUE(b.focusTitle->startsWith(emoji.left(237 * 8)));
    EXPECT_TRUE(b.focusTitle->endsWith(QStringLiteral("...")));
    EXPECT_EQ(b.recentToolNames->size(), 16);
    EXPECT_EQ(b.changedGitFiles->size(), 24);
    ASSERT_EQ(b.toolActivities->size(), 16);
    EXPECT_EQ((*b.toolActivities)[0].id, QString(217, u'i') + QStringLiteral("..."));
    EXPECT_EQ((*b.toolActivities)[15].id, QStringLiteral("t15"));
    EXPECT_EQ((*b.toolActivities)[1].timestamp, tools[1].timestamp);
    // A diff preview has a much larger limit than the other texts, 1200 of its 5000 characters
    // here. The counts beside it are numbers and pass through unchanged.
    EXPECT_EQ((*b.gitActivities)[0].diffPreview->size(), 1200);
    EXPECT_EQ((*b.gitActivities)[0].additions, 1);
    EXPECT_FALSE(b.goalActivities.has_value());
    EXPECT_EQ(s.focusIdentifier->size(), 221); // the receiver is unchanged
}

TEST(FocusGitActivity, RenameComponentsAndLineDeltaSummary)
{
    struct RenameCase {
        const char *fileName;
        std::optional<std::pair<QString, QString>> expected;
    };
    // The name is split at the first " -> ", so "a -> b -> c" gives "a" and "b -> c". The spaces
    // belong to the separator, and an empty part on either side means that it is no rename.
    const RenameCase renames[] = {
        {"src/a -> src/b", std::pair{QStringLiteral("src/a"), QStringLiteral("src/b")}},
        {"a -> b -> c", std::pair{QStringLiteral("a"), QStringLiteral("b -> c")}},
        {" -> b", std::nullopt},
        {"a -> ", std::nullopt},
        {"a->b", std::nullopt},
    };
    for (const auto &c : renames) {
        FocusGitActivity activity{QString(), QString::fromUtf8(c.fileName), QStringLiteral("R")};
        const auto parts = activity.renameComponents();
        // Checked before the parts are read: it ends the test when only one side has a value, so
        // the expected pair below can be read without another check.
        ASSERT_EQ(parts.has_value(), c.expected.has_value()) << c.fileName;
        if (parts) {
            EXPECT_EQ(std::pair(parts->from, parts->to), *c.expected) << c.fileName;
        }
    }

    struct DeltaCase {
        std::optional<qint64> additions, deletions;
        std::optional<QString> expected;
    };
    // One missing count is shown as 0, so 5 added lines alone give "+5 -0". No summary is made
    // when both counts are missing or both are 0, as there is no change to show.
    const DeltaCase deltas[] = {
        {12, 3, QStringLiteral("+12 -3")}, {5, std::nullopt, QStringLiteral("+5 -0")},
        {0, 4, QStringLiteral("+0 -4")},   {std::nullopt, std::nullopt, std::nullopt},
        {0, 0, std::nullopt},
    };
    for (const auto &c : deltas) {
        FocusGitActivity activity{QString(), QString(), QString(), std::nullopt, c.additions, c.deletions};
        EXPECT_EQ(activity.lineDeltaSummary(), c.expected);
    }
}

TEST(SinceLastFocusRecords, CodeTheirKeysAndRequireEveryNonOptionalOne)
{
    SinceLastFocusSummary summary;
    summary.focusSource = FocusSourceKind::t3Code;
    summary.lastFocusedAt = Date::fromReferenceSeconds(10.25);
    summary.toolHighlights = QStringList{QStringLiteral("Bash")};
    summary.toolActivities = {test::tool(QStringLiteral("t1"))};
    summary.toolCallDelta = 1;
    const QJsonObject json = summary.toJson();
    // The fields that were not set must leave no key, while the lists are written even when empty,
    // as reading requires them.
    EXPECT_FALSE(json.contains(QLatin1String("timeAway")));
    EXPECT_FALSE(json.contains(QLatin1String("lastUnfocusedAt")));
    EXPECT_EQ(SinceLastFocusSummary::fromJson(json), summary);
    QJsonObject withoutHighlights = json;
    withoutHighlights.remove(QLatin1String("toolHighlights"));
    // A missing list is not read as an empty one: the whole summary is refused.
    EXPECT_FALSE(SinceLastFocusSummary::fromJson(withoutHighlights));

    SinceLastFocusHistoryEntry entry;
    entry.id = test::uuid(7);
    entry.enteredBecause = QStringLiteral("hook");
    entry.timeAway = 12.5;
    entry.previousUnfocusedAt = Date::fromReferenceSeconds(3);
    EXPECT_EQ(SinceLastFocusHistoryEntry::fromJson(entry.toJson()), entry);
    SinceLastFocusHistoryEntry other = entry;
    other.enteredBecause = QStringLiteral("user_active");
    // The entries have the same id and differ only in the reason, so the comparison cannot rest on
    // the id.
    EXPECT_NE(entry, other);
}

TEST(HistoryTimelineEntry, CodesOpenEntriesWithoutEndKeysInIsoDates)
{
    HistoryTimelineEntry entry;
    entry.id = test::uuid(1);
    // This entry writes its dates as ISO text, unlike a span, whose dates are numbers of seconds.
    // The sample is a whole second, so the text it is written as can be compared literally.
    entry.startedAt = Date::fromIso8601(u"2026-03-14T09:15:00Z").value();
    entry.enteredBecause = QStringLiteral("hook");
    entry.gitHighlights = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_TRUE(entry.isActive());
    const QJsonObject json = entry.toJson();
    EXPECT_EQ(json.value(QLatin1String("startedAt")).toString(), QStringLiteral("2026-03-14T09:15:00Z"));
    EXPECT_FALSE(json.contains(QLatin1String("endedAt")) || json.contains(QLatin1String("endedBecause")));
    EXPECT_EQ(HistoryTimelineEntry::fromJson(json), entry);

    // The same highlights in another order make a different entry: the lists are compared as
    // sequences, not as sets.
    HistoryTimelineEntry swapped = entry;
    swapped.gitHighlights = QStringList{QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_NE(entry, swapped);
}

TEST(FocusHistoryRetentionPolicy, RawValuesAreExact)
{
    EXPECT_EQ(focusHistoryRetentionPolicyFromRawValue(u"threeSixtyFiveDays"),
              FocusHistoryRetentionPolicy::threeSixtyFiveDays);
    EXPECT_EQ(displayTitle(FocusHistoryRetentionPolicy::threeSixtyFiveDays), QStringLiteral("365 Days"));
    EXPECT_EQ(displayTitle(FocusHistoryRetentionPolicy::forever), QStringLiteral("Forever"));
    // Near misses must give no policy: a different case, a space before or after, and the empty
    // text. Nothing is trimmed or folded on the way in.
    for (const char16_t *text : {u"SevenDays", u" sevenDays", u"forever ", u""})
        EXPECT_FALSE(focusHistoryRetentionPolicyFromRawValue(text));
    // Runs over the list of policies itself, so one added there is checked too: its raw value must
    // lead back to the same policy.
    for (FocusHistoryRetentionPolicy policy : allFocusHistoryRetentionPolicies())
        EXPECT_EQ(focusHistoryRetentionPolicyFromRawValue(rawValue(policy)), policy);
}

TEST(DailyProjectActivityRecord, RoundTripsAndFailsWithoutACount)
{
    DailyProjectActivityRecord record{QStringLiteral("2026-03-14"), QStringLiteral("/p"), std::nullopt, 1800.5, 1,
                                      Date::fromReferenceSeconds(5.5)};
    // The id joins the day and the path, so one project has a different id for each day.
    EXPECT_EQ(record.id(), QStringLiteral("2026-03-14|/p"));
    EXPECT_EQ(DailyProjectActivityRecord::fromJson(record.toJson()), record);
    QJsonObject json = record.toJson();
    json.remove(QLatin1String("focusSpanCount"));
    // The count has no default: a record without it is refused rather than read as 0 spans.
    EXPECT_FALSE(DailyProjectActivityRecord::fromJson(json));
}

// The daily file is written from this text; it must be what the record's JSON gives.
TEST(DailyProjectActivityRecord, AppendsTheCompactTextOfItsJson)
{
    const Date at = Date::fromReferenceSeconds(791234567.125);
    // The first record leaves out the optional fields and has zeros for its numbers. The last
    // holds what a hand-written encoder easily gets wrong: a letter outside ASCII, quotes, a
    // backslash, a tab, a number small enough for an exponent, and 2 to the power of 40, which
    // does not fit in 32 bits.
    const DailyProjectActivityRecord records[] = {
        {QStringLiteral("2026-03-14"), QStringLiteral("/p"), std::nullopt, 0, 0},
        {QStringLiteral("2026-03-14"), QStringLiteral("/home/dev/work/project-1"), QStringLiteral("4E0A-ID"), 1800.5, 3,
         at, at.addingSeconds(595), QStringLiteral("dev"), QStringLiteral("%1")},
        {QStringLiteral("2026-03-15"), QString::fromUtf8("/home/d\u00e9v/\"quoted\"\\dir"), std::nullopt, 1e-7,
         qint64(1) << 40, std::nullopt, at, QStringLiteral("tab\there"), std::nullopt},
    };
    for (const DailyProjectActivityRecord &record : records) {
        // The text already holds a bracket, so the check also proves that the record is appended
        // and does not replace what was there. Comparing bytes with Qt's own compact output covers
        // the key order, the escapes and the form of the numbers; a field added to toJson() must
        // be added to appendCompactJson() as well.
        QByteArray text("[");
        record.appendCompactJson(text);
        EXPECT_EQ(text, "[" + QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact))
            << record.projectPath.toStdString();
    }
}

} // namespace
} // namespace qm
