/*
 * Pins how goals are read from typed commands, Codex records and reminder messages, and how the
 * goals of several transcript summaries become one list. The parser tests feed literal text or
 * JSON together with a time from at(), so a date taken from the input can be told from the passed
 * one. The objective tests hold objectiveBetweenTags against a regular expression kept here as the
 * reference, first on chosen texts, then on random ones. The merge tests build summaries with
 * summaryWith() and goal(), then check order, duplicates, the cap and which session stands for the
 * agent.
 */
#include "agents/agent_goals.h"
#include "agents/transcript_summary_merge.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace qm::AgentContext {
namespace {

// A fixed origin keeps the expected dates independent of the clock: at(5) is 1740820005 seconds
// since 1970.
const Date t0 = Date::fromSecondsSince1970(1740820000);

Date at(double offset)
{
    return t0.addingSeconds(offset);
}

// Malformed JSON gives an empty object here, not an error, so a typo in a literal shows up as a
// failed expectation further on.
QJsonObject object(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(AgentGoals, GoalCommandsSetCompleteAndCancel)
{
    struct Case {
        const char *text;
        std::optional<AgentGoalStatus> status; // nullopt: no goal
        const char *goalText;
    };
    // Text after the command wins over text before it: "lead /goal cancel Old plan" gives "Old
    // plan", while "Ship it /goal done" falls back on "Ship it". A bare "/goal" is no goal, but
    // "/goal done" is one with empty text. The command itself is case-sensitive and its status
    // word is not. No word boundary is needed after the command, hence "s" from "/goals". A colon
    // after the status word still sets the status, but the word then stays in the text.
    const Case cases[] = {
        {"please /goal Ship the importer", AgentGoalStatus::active, "Ship the importer"},
        {"Ship the importer /goal", AgentGoalStatus::active, "Ship the importer"},
        {"/goal", std::nullopt, ""},
        {"/goal done", AgentGoalStatus::complete, ""},
        {"Ship it /goal done", AgentGoalStatus::complete, "Ship it"},
        {"/goal complete Ship it", AgentGoalStatus::complete, "Ship it"},
        {"/goal complete: ship it", AgentGoalStatus::complete, "complete: ship it"},
        {"/goal DONE", AgentGoalStatus::complete, ""},
        {"/goal clear", AgentGoalStatus::cancelled, ""},
        {"lead /goal cancel Old plan", AgentGoalStatus::cancelled, "Old plan"},
        // Status words count only as whole words.
        {"/goal completely rewrite X", AgentGoalStatus::active, "completely rewrite X"},
        {"/goal donezo", AgentGoalStatus::active, "donezo"},
        {"/goal cleanup the repo", AgentGoalStatus::active, "cleanup the repo"},
        {"/goal cancellation flow", AgentGoalStatus::active, "cancellation flow"},
        {"/GOAL x", std::nullopt, ""},
        {"/goals", AgentGoalStatus::active, "s"},
        {"/goalkeeper", AgentGoalStatus::active, "keeper"},
    };
    for (const Case &c : cases) {
        const auto goal = parseGoalCommand(QString::fromUtf8(c.text), at(5));
        // This has to be an ASSERT: going on after a mismatch could dereference an empty c.status
        // below.
        ASSERT_EQ(goal.has_value(), c.status.has_value()) << c.text;
        if (!goal)
            continue;
        EXPECT_EQ(goal->status, *c.status) << c.text;
        EXPECT_EQ(goal->text, QString::fromUtf8(c.goalText)) << c.text;
        EXPECT_EQ(goal->updatedAt, at(5)) << c.text;
        // The passed time also becomes the creation time of an active goal or the completion time
        // of a complete one. A cancelled goal gets neither.
        EXPECT_EQ(goal->createdAt.has_value(), goal->status == AgentGoalStatus::active) << c.text;
        EXPECT_EQ(goal->completedAt.has_value(), goal->status == AgentGoalStatus::complete) << c.text;
    }
}

TEST(AgentGoals, StatusWordsAndCodexGoalRecords)
{
    // Outer blanks and case are ignored, and several spellings map to one status. An unlisted word
    // gives nullopt.
    EXPECT_EQ(parseAgentGoalStatus(QJsonValue(QStringLiteral("  In Progress "))), AgentGoalStatus::active);
    EXPECT_EQ(parseAgentGoalStatus(QJsonValue(QStringLiteral("canceled"))), AgentGoalStatus::cancelled);
    EXPECT_EQ(parseAgentGoalStatus(QJsonValue(QStringLiteral("stopped"))), std::nullopt);

    // A status word that can't be read does not reject the record; the goal is kept as unknown.
    // Numbers may arrive as strings ("5400"), and fractions are cut off, not rounded: 235.9
    // becomes 235. With no update time in the record, the passed time stands in.
    const auto stopped = parseCodexGoalDictionary(object(R"({"objective":" Fix CI ","status":"stopped",
        "createdAt":1740909605,"tokensUsed":"5400","timeUsedSeconds":235.9})"), at(1));
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->text, QStringLiteral("Fix CI"));
    EXPECT_EQ(stopped->status, AgentGoalStatus::unknown);
    EXPECT_EQ(stopped->createdAt, Date::fromSecondsSince1970(1740909605));
    EXPECT_EQ(stopped->updatedAt, at(1));
    EXPECT_EQ(stopped->completedAt, std::nullopt);
    EXPECT_EQ(stopped->tokensUsed, 5400);
    EXPECT_EQ(stopped->timeUsedSeconds, 235);

    // Without dates in the record, the passed time serves as both update and completion time.
    const auto complete = parseCodexGoalDictionary(object(R"({"objective":"Ship","status":"complete"})"), at(2));
    EXPECT_EQ(complete->updatedAt, at(2));
    EXPECT_EQ(complete->completedAt, at(2));
    // The objective is blank once trimmed, so there is no goal at all.
    EXPECT_FALSE(parseCodexGoalDictionary(object(R"({"objective":"  "})"), at(2)));

    // Arguments are expected as JSON text inside a string value; the same content as a JSON object
    // is refused below.
    EXPECT_EQ(parseCodexGoalArguments(QJsonValue(QStringLiteral("{\"objective\":\"Fix CI\"}")), at(3))->text,
              QStringLiteral("Fix CI"));
    EXPECT_FALSE(parseCodexGoalArguments(object(R"({"objective":"Fix CI"})"), at(3)));
    EXPECT_EQ(parseCodexGoalUpdateStatus(QJsonValue(QStringLiteral("{\"status\":\"done\"}"))),
              AgentGoalStatus::complete);
    // Tool output nests the record under "goal". Output that isn't JSON, such as "ok", gives no
    // goal.
    EXPECT_EQ(parseCodexGoalOutput(QStringLiteral("{\"goal\":{\"objective\":\"X\",\"status\":\"paused\"}}"), at(4))->status,
              AgentGoalStatus::paused);
    EXPECT_FALSE(parseCodexGoalOutput(QStringLiteral("ok"), at(4)));
}

TEST(AgentGoals, DeveloperReminderCarriesTheObjective)
{
    const auto payload = [](const QString &text) {
        return QJsonObject{{QStringLiteral("content"),
                            QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("input_text")},
                                                   {QStringLiteral("text"), text}}}}};
    };
    // The tags count only together with this sentence: the last check below has the tags without
    // it and gets nothing.
    const QString reminder = QStringLiteral("Continue working toward the active thread goal.\n");
    EXPECT_EQ(parseCodexDeveloperGoalObjective(payload(reminder + QStringLiteral("<untrusted_objective> Fix CI </untrusted_objective>"))),
              QStringLiteral("Fix CI"));
    // A line break inside the objective makes it unreadable, as "." in the reference pattern does
    // not cross one.
    EXPECT_EQ(parseCodexDeveloperGoalObjective(payload(reminder + QStringLiteral("<objective>Fix\nCI</objective>"))),
              std::nullopt);
    EXPECT_EQ(parseCodexDeveloperGoalObjective(payload(QStringLiteral("<objective>Fix CI</objective>"))), std::nullopt);
}

// The goal as the pattern of the goal reminder reads it, by a regular expression.
std::optional<QString> objectiveByPattern(const QString &text)
{
    // "\s*" crosses line breaks but "." does not, so breaks are accepted next to the tags and not
    // within the goal. The "untrusted_" part is optional on each side separately, so an opening
    // tag may be closed by the other form.
    static const QRegularExpression objective(
        QStringLiteral("<(?:untrusted_)?objective>\\s*(.*?)\\s*</(?:untrusted_)?objective>"));
    static const QRegularExpression tags(QStringLiteral("</?(?:untrusted_)?objective>"));
    const QRegularExpressionMatch match = objective.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Takes the whole match and strips the tags afterwards, so that an opening tag inside the goal
    // goes too: "a<objective>b" becomes "ab". Trimming comes last because removing tags can leave
    // blanks at the ends.
    QString found = match.captured(0);
    found.remove(tags);
    return found.trimmed();
}

TEST(AgentGoals, ObjectiveBetweenTagsReadsWhatThePatternReads)
{
    struct Case {
        QString text;
        std::optional<QString> objective;
    };
    // In the third case the first opening tag fails at its line break and the search goes on to
    // the next one, giving "c". The fifth shows that blank content is an empty objective, which is
    // not the same as none.
    const Case cases[] = {
        {"<objective>\n  Fix CI \t\n</untrusted_objective>", "Fix CI"},
        {"<objective>a<objective>b\n</objective> <objective>c</objective>", "ab"},
        {"<objective>a\nb</objective><objective>c</objective>", "c"},
        {"<objective>a\nb</objective>", std::nullopt},
        {"<objective> \n </objective>", ""},
        {"<objective>never closed", std::nullopt},
    };
    for (const Case &c : cases) {
        // Both readers are held to the written expectation, so a mistake shared by the two would
        // still show.
        EXPECT_EQ(objectiveBetweenTags(c.text), c.objective) << c.text.toStdString();
        EXPECT_EQ(objectiveByPattern(c.text), c.objective) << c.text.toStdString();
    }

    // Random texts of tags, letters, blanks and line breaks read the same both ways.
    const QStringList pieces = {"<objective>", "</objective>", "<untrusted_objective>", "</untrusted_objective>",
                                "<objective", "</", "a", "b", " ", "\t", "\n", "\r", "\v", "\u00a0"};
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced. The
    // pieces include broken tags and U+00A0, which trimmed() removes but "\s" in the pattern does
    // not match.
    QRandomGenerator random(17);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        // The upper bound is exclusive, so a text has 1 to 11 pieces.
        const int count = random.bounded(1, 12);
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(int(pieces.size()))];
        // Stops at the first difference and prints the text as JSON, where tabs and line breaks
        // appear as escapes.
        ASSERT_EQ(objectiveBetweenTags(text), objectiveByPattern(text)) << QJsonDocument(QJsonArray{text}).toJson().toStdString();
    }
}

// A developer message of 250 KB whose objective tags are never closed took the pattern
// seconds to give up on (bench_agent_goals times it).
TEST(AgentGoals, ManyUnclosedObjectiveTagsAreRead)
{
    QString text = QStringLiteral("Continue working toward the active thread goal. ");
    // Each round adds 22 characters, which makes over 11,000 opening tags. Searching to the end of
    // the text again from each of them would take time that grows with the square of the length.
    while (text.size() < 250 * 1024)
        text += QStringLiteral("<objective>keep going ");
    EXPECT_EQ(objectiveBetweenTags(text), std::nullopt);
    // One closing tag at the end completes the very first opening tag; the thousands in between
    // are dropped from the result, so the words follow each other directly.
    text += QStringLiteral("</objective>");
    const std::optional<QString> closed = objectiveBetweenTags(text);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->startsWith(u"keep going keep going"));
}

AgentTranscriptSummary summaryWith(QList<AgentGoalContext> history, std::optional<AgentGoalContext> goal,
                                   std::optional<Date> updatedAt, std::optional<Date> startedAt = std::nullopt)
{
    AgentTranscriptSummary summary;
    summary.goalHistory = history;
    summary.goal = goal;
    summary.updatedAt = updatedAt;
    summary.startedAt = startedAt;
    return summary;
}

// Sets no creation or completion time, so a merged goal's place rests on updatedAt or on its
// summary's time.
AgentGoalContext goal(const char *text, std::optional<Date> updatedAt, AgentGoalStatus status = AgentGoalStatus::active)
{
    AgentGoalContext context{QString::fromUtf8(text), status};
    context.updatedAt = updatedAt;
    return context;
}

TEST(AgentGoals, MergedHistoryIsNewestFirstOnePerTextAtMostTwelve)
{
    // "Fix CI" (10) and "fix ci " (30) count as one text, and the newer keeps its own spelling.
    // The blank goal is dropped despite having the latest time, 99. "Ship" is only a current goal,
    // not in a history, and still joins the list. The order is by times 30, 5, 1, then none.
    const QList<AgentTranscriptSummary> summaries = {
        summaryWith({goal("Fix CI", at(10)), goal("  ", at(99))}, std::nullopt, at(20)),
        summaryWith({goal("fix ci ", at(30)), goal("Undated", std::nullopt)}, goal("Ship", at(5)), at(1)),
        summaryWith({goal("No dates anywhere", std::nullopt)}, std::nullopt, std::nullopt),
    };
    QStringList texts;
    for (const AgentGoalContext &merged : mergedGoalContexts(summaries))
        texts.append(merged.text);
    // "Undated" takes its session's time (1); the goal without any date sorts last.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("fix ci "), QStringLiteral("Ship"), QStringLiteral("Undated"),
                                  QStringLiteral("No dates anywhere")}));

    QList<AgentGoalContext> fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.append(goal(QByteArray::number(i).constData(), at(i)));
    // The twelve kept are "14" down to "3". With "14" first, the cap must come after sorting: the
    // first twelve as passed would end at "11".
    const auto capped = mergedGoalContexts({summaryWith(fifteen, std::nullopt, at(0))});
    ASSERT_EQ(capped.size(), 12);
    EXPECT_EQ(capped.first().text, QStringLiteral("14"));
}

TEST(AgentGoals, MergedSummaryIsTheNewestSessionWithAllGoals)
{
    AgentTranscriptSummary older = summaryWith({goal("Fix CI", at(10), AgentGoalStatus::paused)},
                                               goal("Fix CI", at(10), AgentGoalStatus::paused), at(50));
    older.sessionID = QStringLiteral("older");
    // Has only a start time, which stands in for the missing update time: 60 beats the older
    // session's 50.
    AgentTranscriptSummary newer = summaryWith({}, std::nullopt, std::nullopt, at(60));
    newer.sessionID = QStringLiteral("newer");
    AgentTranscriptSummary undated = summaryWith({}, std::nullopt, std::nullopt);
    undated.sessionID = QStringLiteral("undated");

    // The undated session is passed first and still loses to the dated ones.
    const auto merged = mergedTranscriptSummary({undated, older, newer});
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->sessionID, QStringLiteral("newer"));
    // The newest session has no goal of its own, so the goal comes from the merged history, with
    // its paused status intact.
    ASSERT_TRUE(merged->goal);
    EXPECT_EQ(merged->goal->text, QStringLiteral("Fix CI"));
    EXPECT_EQ(merged->goal->status, AgentGoalStatus::paused);
    // The older session holds the goal both as current and in its history; it is listed once.
    EXPECT_EQ(merged->goalHistory.size(), 1);

    // Equal dates: the one passed first stands for the agent; its own goal stays.
    AgentTranscriptSummary first = summaryWith({}, goal("Mine", at(1)), at(70));
    first.sessionID = QStringLiteral("first");
    AgentTranscriptSummary second = summaryWith({}, goal("Newer goal", at(69)), at(70));
    const auto tie = mergedTranscriptSummary({first, second});
    EXPECT_EQ(tie->sessionID, QStringLiteral("first"));
    EXPECT_EQ(tie->goal->text, QStringLiteral("Mine"));
    // The history still puts the newer goal (69) first, although the summary's own goal is the one
    // from time 1.
    EXPECT_EQ(tie->goalHistory.first().text, QStringLiteral("Newer goal"));
    EXPECT_FALSE(mergedTranscriptSummary({}));
}

} // namespace
} // namespace qm::AgentContext
