#include "models/codex_window_context.h"

#include "models/json_coding.h"
#include "models/last_path_component.h"

#include <QtCore/QHashFunctions>

#include <limits>

namespace qm {

namespace {

bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

// Optional keys may be missing or null; any other type fails the whole record.
bool readOptionalString(const QJsonObject &object, QLatin1StringView key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

} // namespace

QString CodexWindowContext::projectDisplayName() const
{
    if (hasText(projectPath))
        return lastPathComponent(*projectPath);
    if (projectName && !projectName->trimmed().isEmpty())
        return projectName->trimmed();
    return QStringLiteral("Codex");
}

QString CodexWindowContext::displayTitle() const
{
    if (hasText(projectPath))
        return lastPathComponent(*projectPath);
    if (hasText(projectName))
        return *projectName;
    if (hasText(chatTitle))
        return *chatTitle;
    return QStringLiteral("Codex");
}

QString CodexWindowContext::focusIdentifier() const
{
    if (threadID && !threadID->trimmed().isEmpty())
        return QStringLiteral("codex-thread-") + threadID->trimmed();
    // The first present value wins even when it is blank.
    const QString base = chatTitle ? *chatTitle
        : projectPath              ? *projectPath
        : projectName              ? *projectName
                                   : QStringLiteral("window");
    return QStringLiteral("codex-window-") + QString::number(windowID) + u'|' + base.trimmed().replace(u'|', u'/');
}

QJsonObject CodexWindowContext::toJson() const
{
    QJsonObject object{{QStringLiteral("windowID"), qint64(windowID)}};
    insertOptional(object, QLatin1StringView("threadID"), threadID);
    insertOptional(object, QLatin1StringView("chatTitle"), chatTitle);
    insertOptional(object, QLatin1StringView("projectName"), projectName);
    insertOptional(object, QLatin1StringView("projectPath"), projectPath);
    insertOptional(object, QLatin1StringView("branch"), branch);
    insertOptional(object, QLatin1StringView("model"), model);
    insertOptional(object, QLatin1StringView("reasoningEffort"), reasoningEffort);
    insertOptional(object, QLatin1StringView("sandboxMode"), sandboxMode);
    insertOptional(object, QLatin1StringView("workMode"), workMode);
    insertOptional(object, QLatin1StringView("inputDraft"), inputDraft);
    return object;
}

std::optional<CodexWindowContext> CodexWindowContext::fromJson(const QJsonObject &object)
{
    const std::optional<qint64> windowID = jsonInteger(object, QLatin1StringView("windowID"));
    if (!windowID || *windowID < 0 || *windowID > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    CodexWindowContext context;
    context.windowID = quint32(*windowID);
    const bool ok = readOptionalString(object, QLatin1StringView("threadID"), context.threadID)
        && readOptionalString(object, QLatin1StringView("chatTitle"), context.chatTitle)
        && readOptionalString(object, QLatin1StringView("projectName"), context.projectName)
        && readOptionalString(object, QLatin1StringView("projectPath"), context.projectPath)
        && readOptionalString(object, QLatin1StringView("branch"), context.branch)
        && readOptionalString(object, QLatin1StringView("model"), context.model)
        && readOptionalString(object, QLatin1StringView("reasoningEffort"), context.reasoningEffort)
        && readOptionalString(object, QLatin1StringView("sandboxMode"), context.sandboxMode)
        && readOptionalString(object, QLatin1StringView("workMode"), context.workMode)
        && readOptionalString(object, QLatin1StringView("inputDraft"), context.inputDraft);
    if (!ok)
        return std::nullopt;
    return context;
}

size_t qHash(const CodexWindowContext &context, size_t seed) noexcept
{
    seed = qHashMulti(seed, context.windowID);
    for (const std::optional<QString> *field :
         {&context.threadID, &context.chatTitle, &context.projectName, &context.projectPath, &context.branch,
          &context.model, &context.reasoningEffort, &context.sandboxMode, &context.workMode, &context.inputDraft}) {
        seed = field->has_value() ? qHashMulti(seed, true, **field) : qHashMulti(seed, false);
    }
    return seed;
}

} // namespace qm
