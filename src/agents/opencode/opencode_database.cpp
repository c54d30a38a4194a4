#include "agents/opencode/opencode_database.h"

#include <QtCore/QDir>

namespace qm {

QString OpenCodeDatabase::defaultDatabaseURL()
{
    return QDir::homePath() + QStringLiteral("/.local/share/opencode/opencode.db");
}

} // namespace qm
