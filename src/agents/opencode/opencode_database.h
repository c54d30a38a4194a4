#pragma once

#include <QtCore/QString>

namespace qm {

// OpenCode keeps its sessions in one SQLite database. Only its location is needed so far
// (the agent input fingerprint watches it and its write-ahead log).
class OpenCodeDatabase {
public:
    // ~/.local/share/opencode/opencode.db, as a file path.
    static QString defaultDatabaseURL();
};

} // namespace qm
