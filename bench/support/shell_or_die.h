#pragma once

#include "probes/command_runner.h"

#include <cstdio>
#include <cstdlib>

namespace qm {

// Runs `script` with sh in `folder` for a benchmark's fixture; a failure ends the
// benchmark with the script and git's or the shell's message.
inline void shellOrDie(const QString &script, const QString &folder)
{
    const CommandResult result = runCommand(
        {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("cd \"$1\" && eval \"$0\""), script, folder}, 600);
    if (result.exitCode != 0) {
        std::fprintf(stderr, "fixture failed: %s\n%s\n", qPrintable(script), qPrintable(result.stderr));
        std::exit(1);
    }
}

} // namespace qm
