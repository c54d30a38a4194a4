/*
 * Turns a monospace scope into a text name and back; the reverse direction compares with
 * rawValue()'s own results, so both directions share one spelling.
 */
#include "ui/theme/quillmarsh_monospace_scope.h"

namespace qm {

QString rawValue(QuillmarshMonospaceScope scope)
{
    switch (scope) {
    case QuillmarshMonospaceScope::diffViews: return QStringLiteral("diffViews");
    case QuillmarshMonospaceScope::sourceViews: return QStringLiteral("sourceViews");
    case QuillmarshMonospaceScope::fileExplorer: return QStringLiteral("fileExplorer");
    case QuillmarshMonospaceScope::gitMetadata: return QStringLiteral("gitMetadata");
    }
    // Reached only by a value cast from outside the enum.
    return {};
}

std::optional<QuillmarshMonospaceScope> quillmarshMonospaceScopeFromRawValue(QStringView raw)
{
    for (QuillmarshMonospaceScope scope : kAllQuillmarshMonospaceScopes) {
        if (rawValue(scope) == raw)
            return scope;
    }
    return std::nullopt;
}

} // namespace qm
