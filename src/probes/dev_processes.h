#pragma once

// Running development tools (servers, bundlers, interpreters) and whether they work on
// the focused project.

#include "models/tmux_models.h"
#include "probes/command_runner.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm::DevProcesses {

// The program names that count as development tools, matched exactly.
const QSet<QString> &developmentToolNames();

// True when `commandLine` names `projectPath` or a path below it: an occurrence of the
// project path followed by "/", the end, white space, a quote or ":" (so /src/app2 is
// no part of /src/app).
bool commandLineMentionsProject(QStringView commandLine, QStringView projectPath);

// Parses `ps -eo pid,pcpu,pmem,args`, keeping development tools; project-related ones
// first, then by descending CPU (stable).
QList<DevProcessEntry> parseDevProcesses(QStringView psOutput, const QString &projectPath);

// Runs ps (8 s); empty when it fails.
QList<DevProcessEntry> loadDevProcesses(const QString &projectPath, const CommandRunner &run = runCommand);

} // namespace qm::DevProcesses
