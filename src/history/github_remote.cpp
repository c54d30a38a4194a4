#include "history/github_remote.h"

#include "history/global_git_queries.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QUrl>

namespace qm {

namespace {

QStringView trimmedSlashes(QStringView text)
{
    while (text.startsWith(u'/'))
        text = text.sliced(1);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

std::optional<QString> withoutCredentials(const std::optional<QString> &address)
{
    if (!address)
        return std::nullopt;
    return remoteAddressWithoutCredentials(*address);
}

} // namespace

QList<GitRemoteDescriptor> parseGitRemoteDescriptors(QStringView output)
{
    QList<GitRemoteDescriptor> descriptors;
    QHash<QString, qsizetype> indexByName;
    for (QStringView rawLine : gitOutputLines(output)) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype open = line.lastIndexOf(u'(');
        if (open < 0 || !line.endsWith(u')'))
            continue;
        const QStringView kind = line.sliced(open + 1, line.size() - open - 2);
        const bool isFetch = kind == u"fetch";
        if (!isFetch && kind != u"push")
            continue;
        const QStringView head = line.first(open).trimmed();
        qsizetype gap = -1;
        for (qsizetype i = 0; i < head.size(); ++i) {
            if (head[i].isSpace()) {
                gap = i;
                break;
            }
        }
        if (gap < 0)
            continue;
        const QString name = head.first(gap).toString();
        const QString address = head.sliced(gap).trimmed().toString();
        if (name.isEmpty() || address.isEmpty())
            continue;
        auto found = indexByName.constFind(name);
        if (found == indexByName.cend()) {
            found = indexByName.insert(name, descriptors.size());
            descriptors.append({name, std::nullopt, std::nullopt});
        }
        GitRemoteDescriptor &descriptor = descriptors[*found];
        std::optional<QString> &slot = isFetch ? descriptor.fetchURL : descriptor.pushURL;
        if (!slot)
            slot = address;
    }
    return descriptors;
}

std::optional<GitHubRemoteContext> selectGitHubRemote(const QList<GitRemoteDescriptor> &descriptors,
                                                      const std::optional<QString> &preferredRemoteName)
{
    QHash<QString, const GitRemoteDescriptor *> byName;
    for (const GitRemoteDescriptor &descriptor : descriptors)
        byName.insert(descriptor.name, &descriptor);

    QStringList candidates;
    if (preferredRemoteName && !preferredRemoteName->isEmpty())
        candidates << *preferredRemoteName;
    if (byName.contains(QStringLiteral("origin")))
        candidates << QStringLiteral("origin");
    for (const GitRemoteDescriptor &descriptor : descriptors)
        candidates << descriptor.name;

    QSet<QString> tried;
    for (const QString &name : candidates) {
        if (tried.contains(name))
            continue;
        tried.insert(name);
        const GitRemoteDescriptor *descriptor = byName.value(name);
        if (!descriptor)
            continue;
        for (const std::optional<QString> &address : {descriptor->fetchURL, descriptor->pushURL}) {
            if (!address)
                continue;
            if (const std::optional<GitHubRemoteLocation> location = parseGitHubRemoteLocation(*address)) {
                return GitHubRemoteContext{descriptor->name,
                                           withoutCredentials(descriptor->fetchURL),
                                           withoutCredentials(descriptor->pushURL),
                                           remoteAddressWithoutCredentials(address->trimmed()),
                                           location->host,
                                           location->owner,
                                           location->repository,
                                           location->webURL};
            }
        }
    }
    return std::nullopt;
}

std::optional<GitHubRemoteLocation> parseGitHubRemoteLocation(QStringView address)
{
    const QString trimmed = address.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (std::optional<GitHubRemoteLocation> location = parseGitHubSCPStyleLocation(trimmed))
        return location;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString host = url.host().toLower();
    if (host != gitHubHost)
        return std::nullopt;
    return parseGitHubPath(host, url.path(QUrl::FullyDecoded));
}

std::optional<GitHubRemoteLocation> parseGitHubSCPStyleLocation(QStringView address)
{
    const qsizetype at = address.indexOf(u'@');
    if (at < 0)
        return std::nullopt;
    const QStringView rest = address.sliced(at + 1);
    const qsizetype colon = rest.indexOf(u':');
    if (rest.isEmpty() || colon < 0)
        return std::nullopt;
    const QString host = rest.first(colon).toString().toLower();
    if (host != gitHubHost)
        return std::nullopt;
    return parseGitHubPath(host, rest.sliced(colon + 1));
}

std::optional<GitHubRemoteLocation> parseGitHubPath(const QString &host, QStringView path)
{
    QStringView trimmed = trimmedSlashes(path.trimmed());
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.endsWith(u".git")) {
        trimmed.chop(4);
        trimmed = trimmedSlashes(trimmed);
    }
    const QList<QStringView> components = trimmed.split(u'/', Qt::SkipEmptyParts);
    if (components.size() < 2)
        return std::nullopt;
    const QString owner = components[components.size() - 2].toString();
    const QString repository = components.last().toString();
    return GitHubRemoteLocation{host, owner, repository,
                                QStringLiteral("https://") + host + u'/' + owner + u'/' + repository};
}

QString remoteAddressWithoutCredentials(QStringView address)
{
    const qsizetype scheme = address.indexOf(u"://");
    if (scheme >= 0) {
        // The user-info ends at the last "@" of the authority (a password may itself hold "@").
        const qsizetype authorityStart = scheme + 3;
        qsizetype authorityEnd = address.size();
        for (qsizetype i = authorityStart; i < address.size(); ++i) {
            if (address[i] == u'/' || address[i] == u'?' || address[i] == u'#') {
                authorityEnd = i;
                break;
            }
        }
        const qsizetype at = address.first(authorityEnd).lastIndexOf(u'@');
        if (at < authorityStart)
            return address.toString();
        return address.first(authorityStart).toString() + address.sliced(at + 1).toString();
    }
    // scp-like "user@host:path": only a "user:password@" form carries a secret.
    const qsizetype at = address.indexOf(u'@');
    if (at > 0 && address.first(at).contains(u':'))
        return address.sliced(at + 1).toString();
    return address.toString();
}

std::optional<QString> preferredGitHubRemoteName(const QString &repoPath, const CommandRunner &run)
{
    const QString branch =
        runGit({QStringLiteral("-C"), repoPath, QStringLiteral("branch"), QStringLiteral("--show-current")}, run).trimmed();
    if (branch.isEmpty())
        return std::nullopt;
    const QString remote = runGit({QStringLiteral("-C"), repoPath, QStringLiteral("config"), QStringLiteral("--get"),
                                   QStringLiteral("branch.") + branch + QStringLiteral(".remote")},
                                  run)
                               .trimmed();
    if (remote.isEmpty())
        return std::nullopt;
    return remote;
}

std::optional<GitHubRemoteContext> loadGitHubRemote(const QString &repoPath, const CommandRunner &run)
{
    const QList<GitRemoteDescriptor> descriptors =
        parseGitRemoteDescriptors(runGit({QStringLiteral("-C"), repoPath, QStringLiteral("remote"), QStringLiteral("-v")}, run));
    if (descriptors.isEmpty())
        return std::nullopt;
    return selectGitHubRemote(descriptors, preferredGitHubRemoteName(repoPath, run));
}

} // namespace qm
