#pragma once

// Which GitHub repository, if any, hosts a local repository: the remotes that
// `git remote -v` lists, the one the checked-out branch tracks, and the recognised
// address forms (HTTPS, SSH URLs, scp-like "user@host:owner/repo"). Only the public
// GitHub host counts; nothing here touches the network.

#include "models/github_remote_context.h"
#include "probes/command_runner.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// The public GitHub host, lower-case.
inline constexpr QStringView gitHubHost = u"github.com";

// One remote as `git remote -v` lists it.
struct GitRemoteDescriptor {
    QString name;
    // The first fetch and push addresses listed for the name.
    std::optional<QString> fetchURL;
    std::optional<QString> pushURL;

    bool operator==(const GitRemoteDescriptor &) const = default;
};

// A recognised GitHub address.
struct GitHubRemoteLocation {
    QString host;
    QString owner;
    // Without a trailing ".git".
    QString repository;
    QString webURL;

    bool operator==(const GitHubRemoteLocation &) const = default;
};

// The descriptors in the order their names are first listed; unreadable lines are skipped.
QList<GitRemoteDescriptor> parseGitRemoteDescriptors(QStringView output);

// Tries the tracked remote, then "origin", then the rest in list order; for each the
// fetch address, then the push address. Absent when no address is on GitHub.
std::optional<GitHubRemoteContext> selectGitHubRemote(const QList<GitRemoteDescriptor> &descriptors,
                                                      const std::optional<QString> &preferredRemoteName);

std::optional<GitHubRemoteLocation> parseGitHubRemoteLocation(QStringView address);
// The scp-like form only: anything, "@", host, ":", path.
std::optional<GitHubRemoteLocation> parseGitHubSCPStyleLocation(QStringView address);
// `host` lower-case; `path` the owner and repository, possibly after other components.
std::optional<GitHubRemoteLocation> parseGitHubPath(const QString &host, QStringView path);

// The address with any user name and password removed ("https://me:token@host/x" gives
// "https://host/x"); a bare scp-like user name such as "git@" is kept, as it is no secret.
QString remoteAddressWithoutCredentials(QStringView address);

// The remote the checked-out branch tracks; absent on a detached head or without one.
std::optional<QString> preferredGitHubRemoteName(const QString &repoPath, const CommandRunner &run);

// Lists the remotes of the repository and picks its GitHub remote; no further git run
// when it has no remotes.
std::optional<GitHubRemoteContext> loadGitHubRemote(const QString &repoPath, const CommandRunner &run);

} // namespace qm
