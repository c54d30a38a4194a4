/*
 * Gives a Codex window its labels, its focus identity, its JSON form and its hash. The labels and
 * the identity pick the first usable field in an order of their own, and they differ in whether
 * blank text counts as usable. toJson() and fromJson() must agree on the key names, and a field
 * added to the struct has to be added to both or it is lost on a round trip.
 */
#include "models/codex_window_context.h"

#include "base/last_path_component.h"
#include "models/json_coding.h"
#include "models/strict_json_reader.h"

#include <QtCore/QHashFunctions>

#include <limits>

namespace qm {

namespace {

// Text of spaces alone passes, unlike in the checks that trim first.
bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

} // namespace

QString CodexWindowContext::projectDisplayName() const
{
    if (hasText(projectPath))
        return lastPathComponent(*projectPath);
    // The name is trimmed for both the test and the result: " App " gives "App" here, while
    // displayTitle() returns it with its spaces.
    if (projectName && !projectName->trimmed().isEmpty())
        return projectName->trimmed();
    return QStringLiteral("Codex");
}

QString CodexWindowContext::displayTitle() const
{
    // The project outranks the chat title, so a chat title is shown only when both path and name
    // are absent or empty.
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
    // The window ID is left out on purpose of this form: one thread shown in two windows has one
    // identity.
    if (threadID && !threadID->trimmed().isEmpty())
        return QStringLiteral("codex-thread-") + threadID->trimmed();
    // The first present value wins even when it is blank.
    const QString base = chatTitle ? *chatTitle
        : projectPath              ? *projectPath
        : projectName              ? *projectName
                                   : QStringLiteral("window");
    // Window 7 with the chat title "a|b" gives "codex-window-7|a/b". Replacing the bars in the
    // base leaves a single one, right after the window ID.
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
    // Optional keys may be missing or null; any other type fails the whole record.
    StrictJsonReader read(object);
    // Not to be relied on until read.ok() has been checked below, as the key may be missing or of
    // another type.
    const qint64 windowID = read.integer(QLatin1StringView("windowID"));
    CodexWindowContext context;
    context.threadID = read.optionalString(QLatin1StringView("threadID"));
    context.chatTitle = read.optionalString(QLatin1StringView("chatTitle"));
    context.projectName = read.optionalString(QLatin1StringView("projectName"));
    context.projectPath = read.optionalString(QLatin1StringView("projectPath"));
    context.branch = read.optionalString(QLatin1StringView("branch"));
    context.model = read.optionalString(QLatin1StringView("model"));
    context.reasoningEffort = read.optionalString(QLatin1StringView("reasoningEffort"));
    context.sandboxMode = read.optionalString(QLatin1StringView("sandboxMode"));
    context.workMode = read.optionalString(QLatin1StringView("workMode"));
    context.inputDraft = read.optionalString(QLatin1StringView("inputDraft"));
    // The range check has to come before the cast to quint32, which would wrap a larger or
    // negative number into another window's ID.
    if (!read.ok() || windowID < 0 || windowID > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    context.windowID = quint32(windowID);
    return context;
}

// Covers the same fields as the equality operator. A field that equality ignored must not be added
// here, since equal contexts have to hash alike.
size_t qHash(const CodexWindowContext &context, size_t seed) noexcept
{
    seed = qHashMulti(seed, context.windowID);
    for (const std::optional<QString> *field :
         {&context.threadID, &context.chatTitle, &context.projectName, &context.projectPath, &context.branch,
          &context.model, &context.reasoningEffort, &context.sandboxMode, &context.workMode, &context.inputDraft}) {
        // The flag keeps an absent field apart from an empty text, which equality also treats as
        // different. Each result seeds the next step, so the same text in `branch` and in `model`
        // contributes differently.
        seed = field->has_value() ? qHashMulti(seed, true, **field) : qHashMulti(seed, false);
    }
    return seed;
}

} // namespace qm
