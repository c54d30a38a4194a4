#pragma once

// The repository content search of the global search: `rg` over the project's
// documentation and configuration files, one matching line per file, and the records
// its output lines become.

#include "probes/command_runner.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// One matching line of a repository file.
struct RepoContentMatch {
    // As `rg` printed it.
    QString fullPath;
    // Relative to the project, when it lies inside it; else the full path.
    QString relativePath;
    // 1-based.
    qint64 lineNumber = 0;
    // The line, trimmed of spaces and tabs.
    QString snippet;

    bool operator==(const RepoContentMatch &) const = default;
};

namespace RepoContentSearch {

inline constexpr double timeout = 2.5;
// Output lines read; a line among them that does not parse is lost, not replaced.
inline constexpr qsizetype lineLimit = 12;

// `rg` with its fixed options, the twelve file-name patterns, "--", the query (already
// trimmed) and the project folder: 39 words.
QStringList arguments(const QString &query, const QString &projectPath);

// "path:line:text" (the text may hold further colons); none for any other form.
std::optional<RepoContentMatch> parseRepoMatch(QStringView line, QStringView projectPath);

// Runs the search and parses the first 12 output lines. Exit status 0 (found) and 1
// (nothing) are answers; any other (an error of rg, a failed launch, the time-out) gives
// nothing. Blocks while rg runs: call it off the main thread.
QList<RepoContentMatch> loadRepoContentMatches(const QString &query, const QString &projectPath,
                                               const CommandRunner &runner = runCommand);

} // namespace RepoContentSearch

} // namespace qm
