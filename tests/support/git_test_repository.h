#pragma once

#include "probes/command_runner.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm::test {

// The author and committer of a test commit; the e-mail may be empty.
struct GitTestAuthor {
    QString name = QStringLiteral("Test Author");
    QString email = QStringLiteral("author@example.com");
};

// A real git repository in a temporary folder, built step by step by a test: files,
// commits with chosen authors and dates, an upstream, worktrees. Every git failure
// fails the test.
class GitTestRepository {
public:
    // A new repository on branch "main" with no commits.
    static GitTestRepository create(const QString &prefix = QStringLiteral("repo"));
    // The same in a folder of the test's choosing (created when missing), for tests that
    // need a particular folder name.
    static GitTestRepository createAt(const QString &folder);
    // An existing checkout, such as a worktree.
    explicit GitTestRepository(QString path);

    const QString &path() const { return m_path; }
    // `path()` + "/" + `relativePath`.
    QString filePath(const QString &relativePath) const;

    // Runs git in the checkout; fails the test unless it exits 0. Returns standard output.
    QString git(const QStringList &arguments) const;
    // Runs git in the checkout and hands back whatever happened.
    CommandResult tryGit(const QStringList &arguments) const;

    void write(const QString &relativePath, const QByteArray &content) const;
    void remove(const QString &relativePath) const;

    // Stages everything and commits it; returns the new commit's full hash. `date` is an
    // ISO 8601 date-time used as author and committer date.
    QString commitAll(const QString &message, const GitTestAuthor &author = GitTestAuthor(),
                      const std::optional<QString> &date = std::nullopt) const;
    // Writes one file and commits it.
    QString commitFile(const QString &relativePath, const QByteArray &content, const QString &message,
                       const GitTestAuthor &author = GitTestAuthor(), const std::optional<QString> &date = std::nullopt) const;

    // Creates a bare clone next to the checkout, makes it `origin` and the upstream of
    // the current branch, and pushes; returns the bare repository's path.
    QString addUpstream() const;

    // Adds a linked worktree at `folder` on a new branch `branch`, or detached at HEAD
    // when `branch` is empty.
    GitTestRepository addWorktree(const QString &folder, const QString &branch) const;

private:
    QString m_path;
};

} // namespace qm::test
