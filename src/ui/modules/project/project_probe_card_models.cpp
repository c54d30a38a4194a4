/*
 * Three functions that keep no state each turn a probe's lists into the plain value one card
 * draws. The entries keep the order in which they come. The two capped cards count after the cut,
 * while the ports and processes card counts before its filter, so only the last one's subtitle can
 * name more than the card shows. Colours are given as theme roles with an opacity, which leaves
 * the actual colour to whoever draws the model.
 */
#include "ui/modules/project/project_probe_card_models.h"

namespace qm {

EnvironmentCardModel environmentCardModel(const QList<RuntimeEntry> &runtimes, const QList<EnvironmentEntry> &environment)
{
    EnvironmentCardModel model;
    model.runtimes = runtimes;
    // QList::first() must not be asked for more than the list holds, hence the minimum: 40 facts
    // give 35, 3 give 3, an empty list stays empty.
    model.entries = environment.first(std::min(environment.size(), EnvironmentCardModel::entryLimit));
    const QString vars = QString::number(model.entries.size()) + QStringLiteral(" vars");
    model.subtitle = runtimes.isEmpty() ? vars : QString::number(runtimes.size()) + QStringLiteral(" runtimes, ") + vars;
    return model;
}

DependenciesCardModel dependenciesCardModel(const QList<DependencyEntry> &dependencies)
{
    DependenciesCardModel model;
    model.entries = dependencies.first(std::min(dependencies.size(), DependenciesCardModel::entryLimit));
    model.subtitle = QString::number(model.entries.size()) + QStringLiteral(" detected");
    return model;
}

QString wholePercentText(double percent)
{
    // Rounds to the nearest whole number: 12.6 gives "13%" and 0.4 gives "0%".
    return QString::asprintf("%.0f%%", percent);
}

ProcessesAndPortsModel processesAndPortsModel(const QList<ListeningPortEntry> &ports,
                                              const QList<DevProcessEntry> &processes, bool showAllPorts)
{
    ProcessesAndPortsModel model;
    const qsizetype total = ports.size() + processes.size();
    if (total > 0)
        model.subtitle = QString::number(total);
    // Taken from the unfiltered list: with ports of other projects only and showAllPorts off,
    // `ports` ends up empty, yet the block stays and with it the pill that can reveal them.
    model.showsPorts = !ports.isEmpty();
    // The pill names what a press leads to, not the present state.
    model.pillTitle = showAllPorts ? QStringLiteral("Project only") : QStringLiteral("Show all");
    for (const ListeningPortEntry &port : ports) {
        if (!showAllPorts && !port.isProjectRelated)
            continue;
        const bool project = port.isProjectRelated;
        model.ports.append({port.id(), u':' + QString::number(port.port), port.processName,
                            project ? ThemeColor{ThemeColorRole::green, 1} : ThemeColor{ThemeColorRole::text3, 1},
                            project ? ThemeColor{ThemeColorRole::text1, 0.85} : ThemeColor{ThemeColorRole::text3, 0.7}});
    }
    // showAllPorts does not filter the processes; whether one belongs to the project only changes
    // its name's colour.
    for (const DevProcessEntry &process : processes) {
        // The colour goes by the raw value and the text by the rounded one: 50 stays faint, while
        // 50.4 reads "50%" and is already orange.
        model.processes.append(
            {process.pid, process.processName, process.commandLine, wholePercentText(process.cpuPercent),
             wholePercentText(process.memPercent),
             process.isProjectRelated ? ThemeColor{ThemeColorRole::green, 1} : ThemeColor{ThemeColorRole::text3, 1},
             process.cpuPercent > 50 ? ThemeColor{ThemeColorRole::orange, 1} : ThemeColor{ThemeColorRole::text3, 1}});
    }
    return model;
}

} // namespace qm
