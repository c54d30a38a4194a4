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

constexpr qsizetype mergedGoalLimit = 12;

// A status word only counts as a whole word: "/goal completely rewrite X" sets the goal
// "completely rewrite X" rather than completing one.
bool beginsWithStatusWord(const QString &loweredArgument, QLatin1StringView word)
{
    if (!loweredArgument.startsWith(word))
        return false;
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

std::optional<AgentGoalContext> parseGoalCommand(const QString &text, const std::optional<Date> &timestamp)
{
    const qsizetype command = text.indexOf(QLatin1StringView("/goal"));
    if (command < 0)
        return std::nullopt;
    const QString lead = text.left(command).trimmed();
    const QString argument = text.mid(command + 5).trimmed();
    const QString lowered = argument.toLower();

    AgentGoalContext goal;
    if (beginsWithStatusWord(lowered, QLatin1StringView("complete"))
        || beginsWithStatusWord(lowered, QLatin1StringView("done"))) {
        goal.text = removeLeadingGoalStatusWord(argument, {QStringLiteral("complete"), QStringLiteral("done")});
        if (goal.text.isEmpty())
            goal.text = lead;
        goal.status = AgentGoalStatus::complete;
        goal.updatedAt = timestamp;
        goal.completedAt = timestamp;
        return goal;
    }
    if (beginsWithStatusWord(lowered, QLatin1StringView("clear"))
        || beginsWithStatusWord(lowered, QLatin1StringView("cancel"))) {
        goal.text = removeLeadingGoalStatusWord(argument, {QStringLiteral("clear"), QStringLiteral("cancel")});
        goal.status = AgentGoalStatus::cancelled;
        goal.updatedAt = timestamp;
        return goal;
    }
    goal.text = argument.isEmpty() ? lead : argument;
    if (goal.text.isEmpty())
        return std::nullopt;
    goal.status = AgentGoalStatus::active;
    goal.createdAt = timestamp;
    goal.updatedAt = timestamp;
    return goal;
}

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
    if (context.status == AgentGoalStatus::complete)
        context.completedAt = context.updatedAt;
    context.tokensUsed = intValue(goal.value(QLatin1StringView("tokensUsed")));
    context.timeUsedSeconds = intValue(goal.value(QLatin1StringView("timeUsedSeconds")));
    return context;
}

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
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            return std::nullopt;
    }
    static const QRegularExpression objective(
        QStringLiteral("<(?:untrusted_)?objective>\\s*(.*?)\\s*</(?:untrusted_)?objective>"));
    static const QRegularExpression tags(QStringLiteral("</?(?:untrusted_)?objective>"));
    for (const QJsonValue &item : items) {
        const QJsonObject fields = item.toObject();
        std::optional<QString> candidate;
        for (const char *key : {"text", "input_text"}) {
            const QJsonValue value = fields.value(QLatin1StringView(key));
            if (value.isString() && !value.toString().trimmed().isEmpty()) {
                candidate = value.toString().trimmed();
                break;
            }
        }
        if (!candidate || !candidate->contains(QLatin1StringView("Continue working toward the active thread goal.")))
            continue;
        const QRegularExpressionMatch match = objective.match(*candidate);
        if (!match.hasMatch())
            continue;
        QString text = match.captured(0);
        text.remove(tags);
        return text.trimmed();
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
        QList<AgentGoalContext> own = summary.goalHistory;
        if (summary.goal)
            own.append(*summary.goal);
        for (const AgentGoalContext &goal : own) {
            if (goal.text.trimmed().isEmpty())
                continue;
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
        const QString key = dated.goal.text.trimmed().toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        merged.append(dated.goal);
    }
    return merged;
}

} // namespace qm::AgentContext
