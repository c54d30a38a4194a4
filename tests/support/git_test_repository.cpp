/*
 * Runs the git program as child processes against a checkout whose path is the object's only
 * state, so copies of an object act on the same repository. tryGit() aims a command at that path
 * and git() adds the exit code check. The commit and the bare clone call runCommand() directly,
 * one to prepare the environment and the other to run outside the checkout. Checks use EXPECT, so
 * a failed step is recorded and the following ones still run.
 */
#include "support/git_test_repository.h"

#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace qm::test {

namespace {

constexpr double kGitTimeout = 60;

} // namespace

GitTestRepository GitTestRepository::create(const QString &prefix)
{
    GitTestRepository repository(makeTempFolder(prefix));
    repository.git({QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("--initial-branch=main")});
    return repository;
}

GitTestRepository GitTestRepository::createAt(const QString &folder)
{
    // The folder must exist first, because canonicalFilePath() returns an empty string for a
    // missing one.
    EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    // Tests compare paths as text with what git prints, which is the canonical form.
    GitTestRepository repository(QFileInfo(folder).canonicalFilePath());
    repository.git({QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("--initial-branch=main")});
    return repository;
}

GitTestRepository::GitTestRepository(QString path) : m_path(std::move(path)) {}

QString GitTestRepository::filePath(const QString &relativePath) const
{
    return m_path + u'/' + relativePath;
}

CommandResult GitTestRepository::tryGit(const QStringList &arguments) const
{
    return runCommand(QStringList{QStringLiteral("git"), QStringLiteral("-C"), m_path} + arguments, kGitTimeout);
}

QString GitTestRepository::git(const QStringList &arguments) const
{
    const CommandResult result = tryGit(arguments);
    EXPECT_EQ(result.exitCode, 0) << "git " << arguments.join(u' ').toStdString() << " failed in "
                                  << m_path.toStdString() << ":\n"
                                  << result.stderr.toStdString();
    return result.stdout;
}

void GitTestRepository::write(const QString &relativePath, const QByteArray &content) const
{
    writeFile(filePath(relativePath), content);
}

void GitTestRepository::remove(const QString &relativePath) const
{
    EXPECT_TRUE(QFile::remove(filePath(relativePath))) << relativePath.toStdString();
}

QString GitTestRepository::commitAll(const QString &message, const GitTestAuthor &author,
                                     const std::optional<QString> &date) const
{
    // --all stages deletions too, so files taken away with remove() are part of the commit.
    git({QStringLiteral("add"), QStringLiteral("--all")});
    // The environment carries the author, so that an empty e-mail is possible too.
    QStringList arguments{QStringLiteral("env"),
                          QStringLiteral("GIT_AUTHOR_NAME=") + author.name,
                          QStringLiteral("GIT_AUTHOR_EMAIL=") + author.email,
                          QStringLiteral("GIT_COMMITTER_NAME=") + author.name,
                          QStringLiteral("GIT_COMMITTER_EMAIL=") + author.email};
    // Without a date git stamps the commit with the current time, so its hash is not repeatable.
    if (date) {
        arguments.append(QStringLiteral("GIT_AUTHOR_DATE=") + *date);
        arguments.append(QStringLiteral("GIT_COMMITTER_DATE=") + *date);
    }
    // --allow-empty lets a test commit without having changed a file.
    arguments.append({QStringLiteral("git"), QStringLiteral("-C"), m_path, QStringLiteral("commit"),
                      QStringLiteral("--quiet"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), message});
    const CommandResult result = runCommand(arguments, kGitTimeout);
    EXPECT_EQ(result.exitCode, 0) << "commit failed: " << result.stderr.toStdString();
    return git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
}

QString GitTestRepository::commitFile(const QString &relativePath, const QByteArray &content, const QString &message,
                                      const GitTestAuthor &author, const std::optional<QString> &date) const
{
    write(relativePath, content);
    return commitAll(message, author, date);
}

// Needs a checked-out branch with at least one commit: an unborn branch has no origin/ counterpart
// to track, and a detached HEAD gives an empty branch name.
QString GitTestRepository::addUpstream() const
{
    // A sibling of the checkout, so /tmp/repo gets /tmp/repo.remote.git and `git add --all` does
    // not pick it up.
    const QString bare = m_path + QStringLiteral(".remote.git");
    const CommandResult clone =
        runCommand({QStringLiteral("git"), QStringLiteral("clone"), QStringLiteral("--quiet"), QStringLiteral("--bare"),
                    m_path, bare},
                   kGitTimeout);
    EXPECT_EQ(clone.exitCode, 0) << clone.stderr.toStdString();
    git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), bare});
    // The clone already holds the commits; the fetch creates the origin/ refs here that
    // --set-upstream-to needs.
    git({QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("origin")});
    const QString branch = git({QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed();
    git({QStringLiteral("branch"), QStringLiteral("--set-upstream-to=origin/") + branch});
    return bare;
}

// Pass an absolute `folder`: git resolves a relative one against m_path, but QFileInfo against the
// process's working directory.
GitTestRepository GitTestRepository::addWorktree(const QString &folder, const QString &branch) const
{
    if (branch.isEmpty())
        git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--quiet"), QStringLiteral("--detach"),
             folder});
    else
        git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--quiet"), QStringLiteral("-b"), branch,
             folder});
    return GitTestRepository(QFileInfo(folder).canonicalFilePath());
}

} // namespace qm::test
