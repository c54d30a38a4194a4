#include "platform/preferred_editor.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

namespace qm {

std::optional<QString> preferredEditorLauncher(const QString &searchPath)
{
    // One entry per editor; Zed's launcher has either name, depending on the package, and
    // `zeditor` (the name Linux packages give it) is asked for first.
    static const QList<QStringList> editors{
        {QStringLiteral("cursor")},
        {QStringLiteral("code")},
        {QStringLiteral("code-insiders")},
        {QStringLiteral("zeditor"), QStringLiteral("zed")},
        {QStringLiteral("subl")},
    };
    const QStringList folders = searchPath.split(u':', Qt::SkipEmptyParts);
    if (folders.isEmpty())
        return std::nullopt;
    for (const QStringList &names : editors) {
        for (const QString &name : names) {
            const QString found = QStandardPaths::findExecutable(name, folders);
            if (!found.isEmpty())
                return found;
        }
    }
    return std::nullopt;
}

} // namespace qm
