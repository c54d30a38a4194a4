/*
 * Gives tests a real git repository to commit into and a wrapper script that records git calls.
 * Repository commands run through a shell in the repository's folder, so paths placed in them are
 * shell-quoted first. The recorder finds the real git, writes a script that ends by running it,
 * and only then puts the script's folder first on PATH.
 */
#include "history/global_git_test_repo.h"

#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

namespace qm::test {

namespace {

QString shellQuoted(const QString &text)
{
    QString quoted = text;
    // A single quote cannot stand inside single quotes, so the string is closed, an escaped quote
    // added and the string reopened: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

GlobalGitTestRepo::GlobalGitTestRepo(const QString &path)
{
    if (path.isEmpty()) {
        m_path = makeTempFolder(QStringLiteral("repo"));
    } else {
        QDir().mkpath(path);
        // Must follow mkpath: canonicalFilePath is empty for a path that does not exist.
        m_path = QFileInfo(path).canonicalFilePath();
    }
    git(QStringLiteral("init -q"));
}

QString GlobalGitTestRepo::name() const
{
    return QFileInfo(m_path).fileName();
}

void GlobalGitTestRepo::commit(Date at, const QByteArray &subject, const QList<QPair<QString, QByteArray>> &files)
{
    for (const auto &[relativePath, content] : files)
        writeFile(m_path + u'/' + relativePath, content);
    // Inside .git, so that git add -A does not commit the message file.
    const QString messageFile = m_path + QStringLiteral("/.git/test-commit-message");
    writeFile(messageFile, subject);
    // The @ makes git read the number as seconds since the epoch.
    const QString date = QStringLiteral("@%1 +0000").arg(qint64(at.secondsSince1970()));
    shellOk(QStringLiteral("git add -A && GIT_AUTHOR_DATE='%1' GIT_COMMITTER_DATE='%1' "
                           "git commit -q --allow-empty --cleanup=verbatim -F %2")
                .arg(date, shellQuoted(messageFile)),
            m_path);
}

QString GlobalGitTestRepo::git(const QString &arguments) const
{
    return shellOk(QStringLiteral("git ") + arguments, m_path);
}

RecordingGit::RecordingGit(const QString &prelude)
{
    // Found before PATH changes; later the search would return the script, which would then run
    // itself.
    const QString realGit = QStandardPaths::findExecutable(QStringLiteral("git"));
    EXPECT_FALSE(realGit.isEmpty());
    const QString folder = makeTempFolder(QStringLiteral("recording-git"));
    m_log = folder + QStringLiteral("/runs.log");
    const QString script = folder + QStringLiteral("/git");
    // One write per run, so runs logged in parallel never interleave.
    writeFile(script, QStringLiteral("#!/bin/sh\n"
                                     "line=$(printf '%s ' \"$@\")\n"
                                     "printf '%s\\n' \"$line\" >> %1\n"
                                     "%2\n"
                                     "exec %3 \"$@\"\n")
                          .arg(shellQuoted(m_log), prelude, shellQuoted(realGit))
                          .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_path = std::make_unique<ScopedEnvironmentVariable>("PATH", (folder + u':' + qEnvironmentVariable("PATH")).toUtf8());
}

RecordingGit::~RecordingGit() = default;

QStringList RecordingGit::takeRuns()
{
    const QString text = QString::fromUtf8(readFile(m_log));
    // The script's >> creates the log again at the next run.
    QFile::remove(m_log);
    QStringList runs;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
        runs << line.chopped(line.endsWith(u' ') ? 1 : 0);
    return runs;
}

} // namespace qm::test
