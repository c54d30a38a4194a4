/*
 * Derives the labels and the focus identity of a context by falling through its optional fields to
 * a fixed text. The three methods differ in which fields they try and in whether blank text
 * counts, so they are not interchangeable.
 */
#include "models/t3_code_window_context.h"

#include "base/last_path_component.h"

namespace qm {

namespace {

// Whitespace alone counts as text here, but not in hasTrimmedText.
bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

bool hasTrimmedText(const std::optional<QString> &value)
{
    return value && !value->trimmed().isEmpty();
}

} // namespace

QString T3CodeWindowContext::projectDisplayName() const
{
    if (hasText(projectPath))
        return lastPathComponent(*projectPath);
    if (hasTrimmedText(projectName))
        return projectName->trimmed();
    return QStringLiteral("T3 Code");
}

// A project name of two spaces is returned as it is, where projectDisplayName would give "T3
// Code".
QString T3CodeWindowContext::displayTitle() const
{
    if (hasText(projectPath))
        return lastPathComponent(*projectPath);
    if (hasText(projectName))
        return *projectName;
    if (hasText(threadTitle))
        return *threadTitle;
    return QStringLiteral("T3 Code");
}

// Prefers the thread, then the project, so changed titles or paths do not alter the identity while
// an ID is present.
QString T3CodeWindowContext::focusIdentifier() const
{
    if (hasTrimmedText(threadID))
        return QStringLiteral("t3code-thread-") + threadID->trimmed();
    if (hasTrimmedText(projectID))
        return QStringLiteral("t3code-project-") + projectID->trimmed();
    // The first present value wins even when it is blank.
    const QString base = projectPath ? *projectPath
        : projectName                ? *projectName
        : threadTitle                ? *threadTitle
                                     : QStringLiteral("window");
    // Bars in the base become slashes so that the one after the prefix stays the only one: "a|b"
    // gives "t3code-window|a/b".
    return QStringLiteral("t3code-window|") + base.trimmed().replace(u'|', u'/');
}

} // namespace qm
