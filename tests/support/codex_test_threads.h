#pragma once

#include "base/sqlite_database.h"

#include <QtCore/QString>
#include <optional>

namespace qm::test {

// A Codex Desktop threads database of our own (`state_5.sqlite` in `folder`), made
// through SQLite; each thread added is newer than the one before.
class CodexTestThreads {
public:
    explicit CodexTestThreads(const QString &folder);

    void add(const QString &id, const QString &title, const QString &cwd, const QString &branch = QStringLiteral("main"),
             const QString &model = QStringLiteral("gpt-5"), const QString &effort = QStringLiteral("medium"));

    const QString &path() const { return m_path; }

private:
    QString m_path;
    SqliteDatabase m_db;
    qint64 m_nextUpdate = 100;
};

} // namespace qm::test
