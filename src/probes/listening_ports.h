#pragma once

// Listening TCP ports and whether their processes work in the focused project.

#include "models/tmux_models.h"
#include "probes/command_runner.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm::ListeningPorts {

// Parses `lsof -iTCP -sTCP:LISTEN -P -n -F pcn`: one entry per (port, pid), the first
// kept (IPv4 and IPv6 sockets of one server give one entry), none project-related.
QList<ListeningPortEntry> parseListeningPorts(QStringView lsofOutput);

// Parses `lsof -a -d cwd -F pn -p ...`: each process's working folder.
QHash<qint64, QString> parseWorkingFolders(QStringView lsofOutput);

// Marks the entries whose process works in `projectPath` or below it, then puts those
// first, each group by ascending port (stable).
QList<ListeningPortEntry> relateToProject(QList<ListeningPortEntry> entries,
                                          const QHash<qint64, QString> &workingFolders, const QString &projectPath);

// Runs both lsof queries (8 s each); empty when the first fails, nothing
// project-related when the second does.
QList<ListeningPortEntry> loadListeningPorts(const QString &projectPath, const CommandRunner &run = runCommand);

} // namespace qm::ListeningPorts
