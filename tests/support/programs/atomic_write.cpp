// Writes one file through AtomicFile, as every write of the application does, and at the
// named step either ends itself with SIGKILL (as `kill -9` would) or says "holding" on
// standard output and waits there, with what a write holds at that step, until its
// standard input closes. For the tests of what a later start finds and removes.
// Arguments: the file, its new text, the step ("create", "write", "sync", "close",
// "rename") and "kill" or "hold". Exits 0 when the file was written, 1 when the write
// failed (the reason on standard error).

#include "base/atomic_file.h"

#include <QtCore/QFile>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

namespace {

std::optional<qm::AtomicFile::Step> stepNamed(std::string_view name)
{
    using Step = qm::AtomicFile::Step;
    const std::pair<std::string_view, Step> steps[] = {
        {"create", Step::create}, {"write", Step::write},   {"sync", Step::sync},
        {"close", Step::close},   {"rename", Step::rename},
    };
    for (const auto &[stepName, step] : steps) {
        if (name == stepName)
            return step;
    }
    return std::nullopt;
}

void holdUntilInputCloses()
{
    std::fputs("holding\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<qm::AtomicFile::Step> stopAt = argc == 5 ? stepNamed(argv[3]) : std::nullopt;
    const std::string_view action = argc == 5 ? argv[4] : "";
    if (!stopAt || (action != "kill" && action != "hold")) {
        std::fputs("usage: qm_atomic_write <file> <text> <create|write|sync|close|rename> <kill|hold>\n", stderr);
        return 2;
    }
    const qm::AtomicFile::StepWatch watch([&](qm::AtomicFile::Step step) {
        if (step != *stopAt)
            return;
        if (action == "kill")
            std::raise(SIGKILL);
        holdUntilInputCloses();
    });
    const std::optional<QString> error = qm::AtomicFile::write(QFile::decodeName(argv[1]), QByteArray(argv[2]));
    if (error)
        std::fprintf(stderr, "%s\n", qPrintable(*error));
    return error ? 1 : 0;
}
