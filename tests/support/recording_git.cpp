/*
 * Puts a generated shell script named git at the front of PATH, which appends its arguments to a
 * log and then hands over to the real git. takeRuns reads that log and removes it, and the
 * script's next run creates it again.
 */
#include "support/recording_git.h"

#include "support/test_files.h"

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

namespace qm::test {

namespace {

QString shellQuoted(const QString &text)
{
    QString quoted = text;
    // A single quote cannot be escaped inside single quotes, so each one closes the text, adds \'
    // and opens it again: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

RecordingGit::RecordingGit(const QString &prelude)
{
    // Looked up before PATH changes; afterwards the search would find the script, which would then
    // run itself without end.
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
    // Without the execute permission the search along PATH would pass over the script.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_path = std::make_unique<ScopedEnvironmentVariable>("PATH", (folder + u':' + qEnvironmentVariable("PATH")).toUtf8());
}

RecordingGit::~RecordingGit() = default;

// Call it when no git is running: a line logged between the read and the removal would be lost.
QStringList RecordingGit::takeRuns()
{
    const QString text = QString::fromUtf8(readFile(m_log));
    QFile::remove(m_log);
    QStringList runs;
    // The script writes a space after each argument, so one is cut from the end. A run without
    // arguments is logged as a single space and comes back as an empty string.
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
        runs << line.chopped(line.endsWith(u' ') ? 1 : 0);
    return runs;
}

} // namespace qm::test
