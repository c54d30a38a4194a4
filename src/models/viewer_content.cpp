/*
 * Builds the three kinds of viewer content and answers window questions by asking which
 * alternative the variant holds.
 */
#include "models/viewer_content.h"

namespace qm {

ViewerContent ViewerContent::codeFile(const QString &path, const QString &title,
                                      const std::optional<QString> &initialSearchQuery)
{
    return {CodeFile{path, title, initialSearchQuery}};
}

ViewerContent ViewerContent::gitCommitDiff(const QString &line, const std::optional<QString> &gitRoot)
{
    return {GitCommitDiff{line, gitRoot}};
}

ViewerContent ViewerContent::gitFileDiff(const GitStatusEntry &entry, const std::optional<QString> &gitRoot,
                                         const std::optional<QString> &repositoryFolder)
{
    // A known root wins and the folder is dropped, so at most one of the two is set.
    return {GitFileDiff{entry, gitRoot, gitRoot ? std::nullopt : repositoryFolder}};
}

QString ViewerContent::windowTitle() const
{
    if (const auto *file = std::get_if<CodeFile>(&value))
        return file->title;
    if (const auto *diff = std::get_if<GitFileDiff>(&value))
        return diff->entry.fileName;
    // Reached only for a commit diff; a further alternative would also get this title unless
    // handled above.
    return QStringLiteral("Commit");
}

QSize ViewerContent::defaultWindowSize() const
{
    return std::holds_alternative<CodeFile>(value) ? QSize(900, 620) : QSize(1180, 760);
}

QString ViewerContent::initialSearchText() const
{
    // A file without a query and a diff both give a null string, so callers cannot tell them apart
    // here.
    if (const auto *file = std::get_if<CodeFile>(&value))
        return file->initialSearchQuery.value_or(QString());
    return {};
}

} // namespace qm
