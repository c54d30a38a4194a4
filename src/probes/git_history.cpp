/*
 * Gathers a repository's root, its canonical project path and a graph of recent commits, narrowed
 * to the local user where one can be identified. loadGitInfo finds the root first, since the later
 * commands run in it, then looks up the configured email, the configured name and the recent
 * authors side by side. gitAuthorFilterArguments turns these three into at most one --author
 * option for the final git log. A failed author lookup does not stop the rest: it yields an absent
 * value or an empty list, and the next best choice is used.
 */
#include "probes/git_history.h"

#include "base/parallel_indices.h"
#include "probes/git_command.h"
#include "probes/git_probe_pool.h"
#include "probes/text_lines.h"

#include <QtCore/QSet>

namespace qm {

namespace {

// Case and diacritics no longer count: "Zoë Smith" and "zoe smith" fold alike.
QString folded(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            result.append(c);
    }
    return result.toCaseFolded();
}

// git matches --author against text of the form "Name <email>", so the angle brackets keep an
// address from matching as the tail of a longer one.
QString authorEmailArgument(const QString &email)
{
    return QStringLiteral("--author=<") + email + u'>';
}

} // namespace

// An unset key makes git config fail, so unset, blank and failed all come back as nullopt.
std::optional<QString> gitConfigValue(const QString &gitRoot, const QString &key, const CommandRunner &run)
{
    const CommandResult result =
        run(gitArguments(gitRoot, {QStringLiteral("config"), QStringLiteral("--get"), key}), gitCommandTimeout);
    if (!result.succeeded())
        return std::nullopt;
    QString value = trimmedText(result.stdout);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

// In a repository without commits HEAD leads to no commit, so git fails and the result is nullopt.
std::optional<QString> loadGitHeadCommitID(const QString &path, const CommandRunner &run)
{
    const CommandResult result = run(gitArguments(path, {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                                         QStringLiteral("--quiet"), QStringLiteral("HEAD")}),
                                     gitCommandTimeout);
    if (!result.succeeded())
        return std::nullopt;
    QString id = trimmedText(result.stdout);
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QList<GitAuthorIdentity> parseGitAuthorIdentities(QStringView output)
{
    QList<GitAuthorIdentity> identities;
    QSet<GitAuthorIdentity> seen;
    for (const QString &line : splitLines(output)) {
        // 0x1F is the separator that recentLocalAuthorIdentities asks for with %x1f; unlike a
        // space or a comma, it is not expected inside a name. The email comes first.
        const QStringList pieces = line.split(QChar(0x1F));
        if (pieces.size() < 2)
            continue;
        GitAuthorIdentity identity{trimmedText(pieces[0]), trimmedText(pieces[1])};
        if (identity.email.isEmpty() && identity.name.isEmpty())
            continue;
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        identities.append(identity);
    }
    return identities;
}

QList<GitAuthorIdentity> recentLocalAuthorIdentities(const QString &gitRoot, const CommandRunner &run)
{
    const CommandResult result =
        run(gitArguments(gitRoot, {QStringLiteral("log"), QStringLiteral("--branches"),
                                   QStringLiteral("--format=%ae%x1f%an"), QStringLiteral("-n"), QStringLiteral("128")}),
            gitCommandTimeout);
    if (!result.succeeded())
        return {};
    return parseGitAuthorIdentities(result.stdout);
}

// Only characters special in basic expressions get a backslash: "J. Doe" becomes "J\. Doe". "+",
// "?" and "(" stay bare, because they are literal there and a backslash could turn them into
// operators.
QString escapedBasicRegularExpression(const QString &name)
{
    QString escaped;
    escaped.reserve(name.size() * 2);
    for (QChar c : name) {
        switch (c.unicode()) {
        case u'\\':
        case u'.':
        case u'[':
        case u']':
        case u'*':
        case u'^':
        case u'$':
            escaped.append(u'\\');
            break;
        default:
            break;
        }
        escaped.append(c);
    }
    return escaped;
}

// The order of choice is the configured email, a recent email whose name folds like the configured
// one, the first recent email, the configured name, and last the first recent name.
QStringList gitAuthorFilterArguments(const std::optional<QString> &configuredEmail,
                                     const std::optional<QString> &configuredName,
                                     const QList<GitAuthorIdentity> &recentIdentities)
{
    if (configuredEmail)
        return {authorEmailArgument(*configuredEmail)};
    if (configuredName) {
        const QString wanted = folded(configuredName->trimmed());
        if (!wanted.isEmpty()) {
            for (const GitAuthorIdentity &identity : recentIdentities) {
                if (!identity.email.isEmpty() && folded(identity.name.trimmed()) == wanted)
                    return {authorEmailArgument(identity.email)};
            }
        }
    }
    for (const GitAuthorIdentity &identity : recentIdentities) {
        if (!identity.email.isEmpty())
            return {authorEmailArgument(identity.email)};
    }
    if (configuredName && !configuredName->isEmpty())
        return {QStringLiteral("--author=") + escapedBasicRegularExpression(*configuredName)};
    for (const GitAuthorIdentity &identity : recentIdentities) {
        if (!identity.name.isEmpty())
            return {QStringLiteral("--author=") + escapedBasicRegularExpression(identity.name)};
    }
    // With nothing known about the user, no filter is given and commits by every author are shown.
    return {};
}

GitInfo loadGitInfo(const QString &path, int maxLines, const GitRootLookup &lookupRoot, const CommandRunner &run)
{
    GitInfo info;
    const auto [gitRootPath, canonicalProjectPath] = lookupRoot(path);
    if (!gitRootPath)
        return info;
    info.gitRootPath = gitRootPath;
    info.canonicalProjectPath = canonicalProjectPath;

    // The three lookups that choose the author run at once.
    std::optional<QString> email;
    std::optional<QString> name;
    QList<GitAuthorIdentity> identities;
    // Each lookup writes only its own variable, so no lock is needed; the results are read right
    // after the call, which must therefore return only when all three are done.
    runForEachIndex(gitProbePool(), 3, [&](qsizetype lookup) {
        switch (lookup) {
        case 0: email = gitConfigValue(*gitRootPath, QStringLiteral("user.email"), run); break;
        case 1: name = gitConfigValue(*gitRootPath, QStringLiteral("user.name"), run); break;
        default: identities = recentLocalAuthorIdentities(*gitRootPath, run); break;
        }
    });
    QStringList arguments = gitArguments(*gitRootPath, {QStringLiteral("--no-pager"), QStringLiteral("log"),
                                                        QStringLiteral("--format=%h %ad %s%d"),
                                                        QStringLiteral("--date=short"), QStringLiteral("--graph")});
    arguments.append(gitAuthorFilterArguments(email, name, identities));
    // -n limits commits, not lines: --graph can add lines that hold only connectors, so the
    // history may be longer than maxLines.
    arguments.append({QStringLiteral("--branches"), QStringLiteral("-n"), QString::number(maxLines)});
    const CommandResult result = run(arguments, gitCommandTimeout);
    if (result.succeeded())
        info.gitHistory = splitLines(result.stdout);
    return info;
}

} // namespace qm
