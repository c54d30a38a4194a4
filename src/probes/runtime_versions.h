#pragma once

// Versions of the common language runtimes and tools installed on the machine.

#include "models/tmux_models.h"
#include "probes/command_runner.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <optional>

namespace qm::RuntimeVersions {

struct RuntimeProbe {
    QString name;
    QStringList arguments;
};

// node, npm, python3, git, go, ruby, swift, in the order they are listed.
const QList<RuntimeProbe> &runtimeProbes();

// The version in one runtime's standard output, or nullopt when it has none.
std::optional<QString> versionFromOutput(QStringView runtimeName, QStringView output);

// Runs each probe in turn (8 s each), keeping only those that succeed with a version.
QList<RuntimeEntry> loadRuntimes(const CommandRunner &run = runCommand);

} // namespace qm::RuntimeVersions
