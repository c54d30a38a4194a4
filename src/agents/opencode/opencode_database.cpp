/*
 * Settles the database path once, at construction: the given path as it is, else one under the
 * home folder.
 */
#include "agents/opencode/opencode_database.h"

#include <QtCore/QDir>

namespace qm {

OpenCodeDatabase::OpenCodeDatabase(const std::optional<QString> &databasePath)
    : m_databaseURL(databasePath.value_or(defaultDatabaseURL()))
{
}

QString OpenCodeDatabase::defaultDatabaseURL()
{
    return QDir::homePath() + QStringLiteral("/.local/share/opencode/opencode.db");
}

} // namespace qm
