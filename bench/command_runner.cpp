// runCommand({"true"}) beside a bare posix_spawn + waitpid of the program itself
// (/usr/bin/true), and beside the same through /usr/bin/env (a second exec and a PATH
// search in the child), in one run. Target: the runner within 1.5x of the bare spawn.

#include "probes/command_runner.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

void BM_RunCommandTrue(benchmark::State &state)
{
    const QStringList arguments{QStringLiteral("true")};
    for (auto _ : state) {
        const qm::CommandResult result = qm::runCommand(arguments, 8);
        if (result.exitCode != 0)
            state.SkipWithError("true failed");
    }
}
BENCHMARK(BM_RunCommandTrue)->Unit(benchmark::kMicrosecond)->UseRealTime();

void spawnAndWait(benchmark::State &state, const char *program, char **argv)
{
    for (auto _ : state) {
        pid_t pid = -1;
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("spawn failed");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

void BM_BarePosixSpawnTrue(benchmark::State &state)
{
    char program[] = "true";
    char *argv[] = {program, nullptr};
    spawnAndWait(state, "/usr/bin/true", argv);
}
BENCHMARK(BM_BarePosixSpawnTrue)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BarePosixSpawnEnvTrue(benchmark::State &state)
{
    char env[] = "/usr/bin/env";
    char program[] = "true";
    char *argv[] = {env, program, nullptr};
    spawnAndWait(state, "/usr/bin/env", argv);
}
BENCHMARK(BM_BarePosixSpawnEnvTrue)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
