#pragma once

// The Git History module's data: the user's recent commits across local branches as
// git's text graph, and whose commits count as the user's.

#include "models/git_author_identity.h"
#include "models/git_info.h"
#include "probes/command_runner.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace qm {

// One git configuration value as the repository sees it; absent when unset or empty.
std::optional<QString> gitConfigValue(const QString &gitRoot, const QString &key,
                                      const CommandRunner &run = runCommand);

// Parses `git log --format=%ae%x1f%an`: distinct identities in order of first appearance.
QList<GitAuthorIdentity> parseGitAuthorIdentities(QStringView output);
// The authors of the last 128 commits on local branches, newest first.
QList<GitAuthorIdentity> recentLocalAuthorIdentities(const QString &gitRoot, const CommandRunner &run = runCommand);

// `name` escaped for git's --author, a basic regular expression: only \ . [ ] * ^ $
// are special there, and escaping anything else (a parenthesis) would make it special.
QString escapedBasicRegularExpression(const QString &name);

// The author restriction for a log command, empty or one "--author=..." argument:
// the configured e-mail, else the e-mail of a recent author with the configured name,
// else the most recent author's e-mail, else a name matched literally.
QStringList gitAuthorFilterArguments(const std::optional<QString> &configuredEmail,
                                     const std::optional<QString> &configuredName,
                                     const QList<GitAuthorIdentity> &recentIdentities);

// The commit HEAD points at, as git's full id; absent outside a repository and before
// the first commit. One `git rev-parse HEAD`: cheap enough to ask on every refresh.
std::optional<QString> loadGitHeadCommitID(const QString &path, const CommandRunner &run = runCommand);

// Finds the repository of a folder: its top level and the project it is filed under
// (both absent outside a repository).
using GitRootLookup =
    std::function<std::pair<std::optional<QString>, std::optional<QString>>(const QString &path)>;

// The top level, the project path and up to `maxLines` of the user's commits (graph-only
// lines come in addition). The history is empty when the log fails. The author
// lookups run beside each other, so `run` must allow calls from several threads.
GitInfo loadGitInfo(const QString &path, int maxLines, const GitRootLookup &lookupRoot,
                    const CommandRunner &run = runCommand);

} // namespace qm
