#pragma once

#include <QtCore/QString>
#include <optional>

namespace qm {

// Where OpenCode keeps its sessions: one SQLite database of its own, only ever read.
class OpenCodeDatabase {
public:
    // Without a path, the default location.
    explicit OpenCodeDatabase(const std::optional<QString> &databasePath = std::nullopt);

    // ~/.local/share/opencode/opencode.db, as a file path. The agent input fingerprint
    // watches it and its write-ahead log.
    static QString defaultDatabaseURL();

    const QString &databaseURL() const { return m_databaseURL; }

private:
    QString m_databaseURL;
};

} // namespace qm
