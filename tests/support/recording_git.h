#pragma once

#include "support/test_environment.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace qm::test {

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
