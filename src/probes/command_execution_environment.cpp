/*
 * Builds a PATH string by passing inherited entries and then fixed fallback folders through one
 * filter that drops blanks and repeats.
 */
#include "probes/command_execution_environment.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

namespace qm::CommandExecutionEnvironment {

QString mergedPath(const std::optional<QString> &existingPath)
{
    static const QStringList fallbackPathComponents = {
        QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/opt/homebrew/sbin"),
        QStringLiteral("/usr/local/bin"),    QStringLiteral("/usr/local/sbin"),
        QStringLiteral("/usr/bin"),          QStringLiteral("/bin"),
        QStringLiteral("/usr/sbin"),         QStringLiteral("/sbin"),
    };
    QStringList ordered;
    QSet<QString> seen;
    auto add = [&](const QString &piece) {
        const QString entry = piece.trimmed();
        if (entry.isEmpty() || seen.contains(entry))
            return;
        seen.insert(entry);
        ordered.append(entry);
    };
    // Inherited entries go first so that their precedence holds: "/usr/bin: /x::/x" becomes
    // "/usr/bin:/x" followed by the fallbacks other than /usr/bin. With no PATH, the fallbacks
    // alone make up the result.
    if (existingPath) {
        for (const QString &piece : existingPath->split(u':'))
            add(piece);
    }
    for (const QString &piece : fallbackPathComponents)
        add(piece);
    return ordered.join(u':');
}

} // namespace qm::CommandExecutionEnvironment
