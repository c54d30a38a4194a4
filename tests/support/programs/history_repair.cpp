// Replaces a damaged focus history file as the application does, and ends itself with
// SIGKILL (as `kill -9` would) once the replacement reaches the named step, for the tests
// of what the next start finds. Arguments: the history file, the step ("carryMade",
// "rowsCopied", "carried", "recorded", "logMovedAside", "logIndexMovedAside",
// "movedAside", "inPlace", "folderSynced", "keptLogFolded", "keptInPlace"), and
// "finish" to do what a start does with what an earlier run left instead (finish a swap,
// settle the carried files). Exits 0 when the replacement ended without reaching it, 1
// when it failed.

#include "history/focus_history_repair.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <csignal>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

std::optional<qm::FocusHistoryRepair::Step> stepNamed(const QString &name)
{
    using Step = qm::FocusHistoryRepair::Step;
    const std::pair<const char *, Step> steps[] = {
        {"carryMade", Step::carryMade},         {"rowsCopied", Step::rowsCopied},
        {"carried", Step::carried},             {"recorded", Step::recorded},
        {"logMovedAside", Step::logMovedAside}, {"logIndexMovedAside", Step::logIndexMovedAside},
        {"movedAside", Step::movedAside},       {"inPlace", Step::inPlace},
        {"folderSynced", Step::folderSynced},   {"keptLogFolded", Step::keptLogFolded},
        {"keptInPlace", Step::keptInPlace},
    };
    for (const auto &[stepName, step] : steps) {
        if (name == QLatin1StringView(stepName))
            return step;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool finish = arguments.size() == 4 && arguments.at(3) == QLatin1StringView("finish");
    const std::optional<qm::FocusHistoryRepair::Step> killAt =
        arguments.size() == 3 || finish ? stepNamed(arguments.at(2)) : std::nullopt;
    if (!killAt) {
        std::fputs("usage: qm_history_repair <history file> <step> [finish]\n", stderr);
        return 2;
    }
    const qm::FocusHistoryRepair repair(arguments.at(1), qm::CancelToken(), [&](qm::FocusHistoryRepair::Step step) {
        if (step == *killAt)
            std::raise(SIGKILL);
    });
    if (finish) {
        const std::optional<qm::FocusHistoryRepair::Outcome> finished = repair.finishInterrupted();
        return !finished || finished->result == qm::FocusHistoryRepair::Outcome::Result::replaced ? 0 : 1;
    }
    return repair.replace().result == qm::FocusHistoryRepair::Outcome::Result::replaced ? 0 : 1;
}
