/*
 * Reads goals out of agent transcripts and turns them into AgentGoalContext values or bare
 * statuses and objectives. Typed commands go through parseGoalCommand, which classifies the first
 * word and then strips it. Codex input arrives as JSON: tool output is unwrapped and handed to
 * parseCodexGoalDictionary, while developer messages are searched for a marker sentence and then
 * for a tagged objective. Input that holds no usable goal gives nullopt rather than an error.
 * mergedGoalContexts works later, on finished summaries, and reduces their goals to one dated
 * list. No state is kept between calls beyond constant tables.
 */
#include "agents/agent_goals.h"

#include "agents/agent_input_discovery.h"
#include "agents/codex/codex_session_meta.h"
#include "agents/transcript_reading.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace qm::AgentContext {

namespace {

// Counts distinct goals: repeats dropped by the merge do not use up a place.
constexpr qsizetype mergedGoalLimit = 12;

// A status word only counts as a whole word: "/goal completely rewrite X" sets the goal
// "completely rewrite X" rather than completing one.
bool beginsWithStatusWord(const QString &loweredArgument, QLatin1StringView word)
{
    if (!loweredArgument.startsWith(word))
        return false;
    // This check must come before the next character is read, since a word that fills the whole
    // argument has none after it.
    if (loweredArgument.size() == word.size())
        return true;
    const QChar next = loweredArgument[word.size()];
    return next.isSpace() || next.isPunct();
}

Date dateFromSeconds(qint64 seconds)
{
    return Date::fromSecondsSince1970(double(seconds));
}

} // namespace

// The first "/goal" splits the text in two: what stands before it becomes the lead, what follows
// the argument. Status words are tried before the argument is taken as a new goal, or "/goal done"
// would set a goal named "done". For "Ship the parser /goal done" the lead is "Ship the parser"
// and the argument "done". Stripping the word leaves nothing, so the lead becomes the text of a
// completed goal.
std::optional<AgentGoalContext> parseGoalCommand(const QString &text, const std::optional<Date> &timestamp)
{
    const qsizetype command = text.indexOf(QLatin1StringView("/goal"));
    if (command < 0)
        return std::nullopt;
    const QString lead = text.left(command).trimmed();
    // 5 is the length of "/goal".
    const QString argument = text.mid(command + 5).trimmed();
    const QString lowered = argument.toLower();

    AgentGoalContext goal;
    if (beginsWithStatusWord(lowered, QLatin1StringView("complete"))
        || beginsWithStatusWord(lowered, QLatin1StringView("done"))) {
        // Stripped from the argument, not from its lower-cased copy, so the goal keeps its
        // capitals: "Done Ship It" gives "Ship It".
        goal.text = removeLeadingGoalStatusWord(argument, {QStringLiteral("complete"), QStringLiteral("done")});
        if (goal.text.isEmpty())
            goal.text = lead;
        // The command's own time serves as both update and completion time; the creation time
        // stays unset, as it is not known here.
        goal.status = AgentGoalStatus::complete;
        goal.updatedAt = timestamp;
        goal.completedAt = timestamp;
        return goal;
    }
    if (beginsWithStatusWord(lowered, QLatin1StringView("clear"))
        || beginsWithStatusWord(lowered, QLatin1StringView("cancel"))) {
        // Unlike completion, a cancel without a text does not fall back to the lead. "/goal clear"
        // gives a cancelled goal with an empty text, which mergedGoalContexts later skips.
        goal.text = removeLeadingGoalStatusWord(argument, {QStringLiteral("clear"), QStringLiteral("cancel")});
        goal.status = AgentGoalStatus::cancelled;
        goal.updatedAt = timestamp;
        return goal;
    }
    // With an argument present the lead is dropped. Only when both are empty is there no goal at
    // all.
    goal.text = argument.isEmpty() ? lead : argument;
    if (goal.text.isEmpty())
        return std::nullopt;
    goal.status = AgentGoalStatus::active;
    goal.createdAt = timestamp;
    goal.updatedAt = timestamp;
    return goal;
}

// Strips one leading word at most, the first in the list that matches, so "done done x" becomes
// "done x". The words must be given in lower case, because they are compared with a lower-cased
// copy of the text. A text without such a word comes back trimmed but otherwise unchanged.
QString removeLeadingGoalStatusWord(const QString &text, const QStringList &words)
{
    const QString trimmed = text.trimmed();
    const QString lowered = trimmed.toLower();
    for (const QString &word : words) {
        if (lowered == word || lowered.startsWith(word + u' '))
            return trimmed.mid(word.size()).trimmed();
    }
    return trimmed;
}

std::optional<AgentGoalStatus> parseAgentGoalStatus(const QJsonValue &value)
{
    // Keys must be lower case, as the lookup lower-cases the value first. Built once, on the first
    // call.
    static const QHash<QString, AgentGoalStatus> words = {
        {QStringLiteral("active"), AgentGoalStatus::active},
        {QStringLiteral("running"), AgentGoalStatus::active},
        {QStringLiteral("in_progress"), AgentGoalStatus::active},
        {QStringLiteral("in-progress"), AgentGoalStatus::active},
        {QStringLiteral("in progress"), AgentGoalStatus::active},
        {QStringLiteral("paused"), AgentGoalStatus::paused},
        {QStringLiteral("pause"), AgentGoalStatus::paused},
        {QStringLiteral("complete"), AgentGoalStatus::complete},
        {QStringLiteral("completed"), AgentGoalStatus::complete},
        {QStringLiteral("done"), AgentGoalStatus::complete},
        {QStringLiteral("cancelled"), AgentGoalStatus::cancelled},
        {QStringLiteral("canceled"), AgentGoalStatus::cancelled},
        {QStringLiteral("cancel"), AgentGoalStatus::cancelled},
        {QStringLiteral("clear"), AgentGoalStatus::cancelled},
        {QStringLiteral("cleared"), AgentGoalStatus::cancelled},
    };
    const auto it = words.constFind(textRepresentation(value).trimmed().toLower());
    if (it == words.cend())
        return std::nullopt;
    return *it;
}

// A goal without an objective is dropped, but one with a missing or unfamiliar status is kept as
// unknown. Times are read as whole seconds since 1970. Only the update time falls back to the
// given timestamp; a missing creation time stays empty instead of being made up.
std::optional<AgentGoalContext> parseCodexGoalDictionary(const QJsonObject &goal,
                                                         const std::optional<Date> &fallbackTimestamp)
{
    const auto text = trimmedNonEmpty(textRepresentation(goal.value(QLatin1StringView("objective"))));
    if (!text)
        return std::nullopt;
    AgentGoalContext context;
    context.text = *text;
    context.status = parseAgentGoalStatus(goal.value(QLatin1StringView("status"))).value_or(AgentGoalStatus::unknown);
    if (const auto created = intValue(goal.value(QLatin1StringView("createdAt"))))
        context.createdAt = dateFromSeconds(*created);
    if (const auto updated = intValue(goal.value(QLatin1StringView("updatedAt"))))
        context.updatedAt = dateFromSeconds(*updated);
    else
        context.updatedAt = fallbackTimestamp;
    // The dictionary's completion time is not read from a field of its own, so the last update
    // stands in for it. This has to follow the updatedAt fallback above, or a goal without that
    // field would be complete with no date.
    if (context.status == AgentGoalStatus::complete)
        context.completedAt = context.updatedAt;
    context.tokensUsed = intValue(goal.value(QLatin1StringView("tokensUsed")));
    context.timeUsedSeconds = intValue(goal.value(QLatin1StringView("timeUsedSeconds")));
    return context;
}

// Only the objective is read from the arguments, and the goal is active whatever else they hold.
// The creation time is left unset.
std::optional<AgentGoalContext> parseCodexGoalArguments(const QJsonValue &arguments,
                                                        const std::optional<Date> &timestamp)
{
    const auto object = jsonDictionary(arguments);
    if (!object)
        return std::nullopt;
    const auto text = trimmedNonEmpty(textRepresentation(object->value(QLatin1StringView("objective"))));
    if (!text)
        return std::nullopt;
    AgentGoalContext goal;
    goal.text = *text;
    goal.status = AgentGoalStatus::active;
    goal.updatedAt = timestamp;
    return goal;
}

// The goal sits under the "goal" key of a JSON object. Output that is absent, not valid JSON, or
// has something other than an object there gives nullopt, so plain text messages are passed over.
std::optional<AgentGoalContext> parseCodexGoalOutput(const std::optional<QString> &output,
                                                     const std::optional<Date> &fallbackTimestamp)
{
    if (!output)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue goal = document.object().value(QLatin1StringView("goal"));
    if (!goal.isObject())
        return std::nullopt;
    return parseCodexGoalDictionary(goal.toObject(), fallbackTimestamp);
}

// Nullopt covers unreadable arguments and unfamiliar status words alike; the caller cannot tell
// them apart.
std::optional<AgentGoalStatus> parseCodexGoalUpdateStatus(const QJsonValue &arguments)
{
    const auto object = jsonDictionary(arguments);
    if (!object)
        return std::nullopt;
    return parseAgentGoalStatus(object->value(QLatin1StringView("status")));
}

std::optional<QString> parseCodexDeveloperGoalObjective(const QJsonObject &payload)
{
    const QJsonValue content = payload.value(QLatin1StringView("content"));
    if (!content.isArray())
        return std::nullopt;
    const QJsonArray items = content.toArray();
    // Checked for the whole list before any item is read: one item that is not an object rejects
    // the message, even when a good one stands before it.
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            return std::nullopt;
    }
    for (const QJsonValue &item : items) {
        const QJsonObject fields = item.toObject();
        std::optional<QString> candidate;
        // "text" wins over "input_text"; a blank or non-string "text" lets the second key have its
        // turn.
        for (const char *key : {"text", "input_text"}) {
            const QJsonValue value = fields.value(QLatin1StringView(key));
            if (value.isString() && !value.toString().trimmed().isEmpty()) {
                candidate = value.toString().trimmed();
                break;
            }
        }
        // The marker sentence is required, so objective tags quoted in other messages are not
        // taken for a goal. An item with the marker but no usable tag pair does not end the
        // search; the next item is tried.
        if (!candidate || !candidate->contains(QLatin1StringView("Continue working toward the active thread goal.")))
            continue;
        if (std::optional<QString> objective = objectiveBetweenTags(*candidate))
            return objective;
    }
    return std::nullopt;
}

std::optional<QString> objectiveBetweenTags(QStringView text)
{
    // What the pattern <(?:untrusted_)?objective>\s*(.*?)\s*</(?:untrusted_)?objective>
    // (where "." stops at a line feed) matches, found without a regular expression,
    // whose backtracking over many unclosed tags takes seconds: for each opening tag in
    // turn, only the first closing tag after it can match, and it does when the text
    // between them, its \s characters at both ends aside, holds no line feed. The
    // closing tag and what is known about the text before it are shared by every
    // opening tag up to it, so each stretch of the text is looked at a bounded number
    // of times.
    static constexpr QStringView openingTags[] = {u"<objective>", u"<untrusted_objective>"};
    static constexpr QStringView closingTags[] = {u"</objective>", u"</untrusted_objective>"};
    const auto isPatternSpace = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
    };
    // Length of the tag that starts at this position, or 0 when none does. Opening and closing
    // kinds are not paired up: "<objective>" may be closed by "</untrusted_objective>".
    const auto tagAt = [&](qsizetype at, const auto &tags) -> qsizetype {
        for (QStringView tag : tags) {
            if (text.sliced(at).startsWith(tag))
                return tag.size();
        }
        return 0;
    };

    struct Closing {
        qsizetype at = -1;        // where the closing tag starts
        qsizetype length = 0;
        qsizetype textEnd = 0;    // after the last non-space before it
        qsizetype lineFeed = -1;  // the last line feed before textEnd found so far
        qsizetype searchedDownTo; // the line feeds at or above this were looked for
    };
    std::optional<Closing> closing;

    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        const qsizetype openingLength = tagAt(at, openingTags);
        if (openingLength == 0)
            continue;
        const qsizetype inside = at + openingLength;
        // The closing tag found earlier is kept as long as it lies at or after the end of this
        // opening tag. Once it lies before, it is reset, so that a search that finds nothing
        // leaves it empty and ends the function.
        if (!closing || closing->at < inside) {
            closing.reset();
            for (qsizetype c = text.indexOf(u'<', inside); c >= 0; c = text.indexOf(u'<', c + 1)) {
                if (const qsizetype length = tagAt(c, closingTags)) {
                    // Trimmed with this opening tag as the lower bound. The result also holds for
                    // later opening tags before the same closing tag: their own ">" is no space,
                    // so the trimming cannot have gone past it.
                    qsizetype end = c;
                    while (end > inside && isPatternSpace(text[end - 1]))
                        --end;
                    closing = Closing{c, length, end, -1, end};
                    break;
                }
            }
            // No closing tag follows: no later opening tag can have one either.
            if (!closing)
                return std::nullopt;
        }
        qsizetype textStart = inside;
        while (textStart < closing->textEnd && isPatternSpace(text[textStart]))
            ++textStart;
        // Line feeds between textStart and textEnd, looked for from the top down and
        // never twice, since later opening tags only raise textStart.
        while (closing->lineFeed < 0 && closing->searchedDownTo > textStart) {
            --closing->searchedDownTo;
            if (text[closing->searchedDownTo] == u'\n')
                closing->lineFeed = closing->searchedDownTo;
        }
        // In "<objective>a\nb <objective>Fix tests</objective>" the closing tag starts at 35 and
        // the line feed is at 12. For the first opening tag the text starts at 11, and 12 >= 11
        // rejects it. For the second it starts at 26, the same line feed lies before it, and "Fix
        // tests" is returned. Knowing the last line feed is enough: if it lies before textStart,
        // so do the others.
        if (closing->lineFeed >= textStart)
            continue;
        static const QRegularExpression tags(QStringLiteral("</?(?:untrusted_)?objective>"));
        // Cut from the opening tag through the closing one, then stripped of both along with
        // further opening tags in between. A pair with only blanks inside gives an empty string,
        // not nullopt.
        QString objective = text.sliced(at, closing->at + closing->length - at).toString();
        objective.remove(tags);
        return objective.trimmed();
    }
    return std::nullopt;
}

QList<AgentGoalContext> mergedGoalContexts(const QList<AgentTranscriptSummary> &summaries)
{
    struct Dated {
        AgentGoalContext goal;
        Date sortDate;
    };
    QList<Dated> goals;
    for (const AgentTranscriptSummary &summary : summaries) {
        // The current goal goes after the history, so with equal dates the stable sort below
        // leaves the history's entry first, and that one survives the duplicate check.
        QList<AgentGoalContext> own = summary.goalHistory;
        if (summary.goal)
            own.append(*summary.goal);
        for (const AgentGoalContext &goal : own) {
            if (goal.text.trimmed().isEmpty())
                continue;
            // The first date present wins: completed, updated, created, then the session's own
            // times. A goal without a date sorts last through distantPast().
            const Date date = goal.completedAt.value_or(goal.updatedAt.value_or(goal.createdAt.value_or(
                summary.updatedAt.value_or(summary.startedAt.value_or(distantPast())))));
            goals.append({goal, date});
        }
    }
    std::stable_sort(goals.begin(), goals.end(), [](const Dated &a, const Dated &b) { return a.sortDate > b.sortDate; });
    QList<AgentGoalContext> merged;
    QSet<QString> seen;
    for (const Dated &dated : goals) {
        if (merged.size() >= mergedGoalLimit)
            break;
        // The list is already newest first, so the first goal with a key is the latest one. "Fix
        // tests" completed today hides "fix tests " set yesterday, and its status and dates are
        // kept unmixed.
        const QString key = dated.goal.text.trimmed().toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        merged.append(dated.goal);
    }
    return merged;
}

} // namespace qm::AgentContext
