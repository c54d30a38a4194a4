/*
 * Reads the project id file from disk and maps a failure at any step to an empty result, so
 * callers see either a non-empty trimmed id or nothing.
 */
#include "history/project_id_file.h"

#include "models/standardized_path.h"
#include "models/utf8.h"

#include <QtCore/QFile>

namespace qm {

std::optional<QString> readProjectIDFile(const std::optional<QString> &projectPath)
{
    if (!projectPath || projectPath->isEmpty())
        return std::nullopt;
    QFile file(standardizedPath(*projectPath) + QStringLiteral("/.quillmarsh/project-id"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A failed decode counts as no id.
    const auto text = decodeUtf8Strict(file.readAll());
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace qm
