#pragma once

#include "models/date.h"
#include "support/test_environment.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace qm::test {

// A repository made with the real git in a folder of the test root.
class GlobalGitTestRepo {
public:
    // Creates `path` (a new temporary folder when empty) and runs git init there.
    explicit GlobalGitTestRepo(const QString &path = QString());

    const QString &path() const { return m_path; }
    QString name() const;

    // Writes the files (relative path, content) and commits everything with author
    // and committer time `at`; `files` may be empty (an empty commit).
    void commit(Date at, const QByteArray &subject, const QList<QPair<QString, QByteArray>> &files = {});
    // Runs git with the given shell-quoted arguments in the repository.
    QString git(const QString &arguments) const;

private:
    QString m_path;
};

// A `git` first on PATH that logs each argument list, then runs the real git (or, with
// `prelude`, first runs that shell text, which may exec something else instead).
class RecordingGit {
public:
    explicit RecordingGit(const QString &prelude = QString());
    ~RecordingGit();

    // The runs logged since the last call, each as its arguments joined by single
    // spaces, in the order they were logged.
    QStringList takeRuns();

private:
    QString m_log;
    std::unique_ptr<ScopedEnvironmentVariable> m_path;
};

} // namespace qm::test
