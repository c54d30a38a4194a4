#pragma once

#include "models/t3_code_window_context.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

// T3 Code's state database (projection tables of projects, threads and thread
// sessions), only ever read: which thread the user worked on last, with its project,
// folder, branch, model, modes and session status, else the latest project. The
// tables' optional columns differ between versions, so they are probed and the query
// is built from what exists. One read-only connection per call; nothing is cached, so
// it is safe on any thread.
class T3CodeDatabase {
public:
    // Without a path, defaultDatabasePath(). The file need not exist yet.
    explicit T3CodeDatabase(std::optional<QString> databasePath = std::nullopt);

    // ~/.t3/userdata/state.sqlite
    static QString defaultDatabasePath();

    const QString &databasePath() const { return m_databasePath; }

    // The latest live thread's context, else the latest live project's, else nothing
    // (also when the file is missing or cannot be read).
    std::optional<T3CodeWindowContext> latestContext() const;

    // The model of a model column: plain text as it is; a JSON object's "model", else
    // its "provider"; any other JSON text whole.
    static std::optional<QString> modelName(const std::optional<QString> &text);

private:
    QString m_databasePath;
};

} // namespace qm
