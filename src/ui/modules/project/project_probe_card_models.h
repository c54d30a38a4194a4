#pragma once

// What the three read-only probe cards show, derived from the store's probe results:
// Environment (runtimes and environment facts), Dependencies and Processes & Ports.
// Pure values; the cards only draw them.

#include "models/tmux_models.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

inline const QString noEnvironmentText = QStringLiteral("No environment context available.");
inline const QString noDependenciesText = QStringLiteral("No dependencies detected for this project yet.");
inline const QString noPortsOrProcessesText = QStringLiteral("No listening ports or dev processes detected.");

// Long lists scroll inside the card above this many rows, at most this high.
inline constexpr int probeListScrollThreshold = 10;
inline constexpr double probeListMaxHeight = 300;

struct EnvironmentCardModel {
    static constexpr qsizetype entryLimit = 35;

    // "3 runtimes, 12 vars", or "12 vars" without runtimes (the words stay plural).
    QString subtitle;
    QList<RuntimeEntry> runtimes;
    // The first 35 facts.
    QList<EnvironmentEntry> entries;

    bool isEmpty() const { return runtimes.isEmpty() && entries.isEmpty(); }
    // The hairline stands between the runtimes and the facts when both are there.
    bool showsHairline() const { return !runtimes.isEmpty() && !entries.isEmpty(); }
    bool operator==(const EnvironmentCardModel &) const = default;
};
EnvironmentCardModel environmentCardModel(const QList<RuntimeEntry> &runtimes, const QList<EnvironmentEntry> &environment);

struct DependenciesCardModel {
    static constexpr qsizetype entryLimit = 50;

    // "12 detected", counting the shown entries.
    QString subtitle;
    // The first 50, in the probe's order.
    QList<DependencyEntry> entries;
    bool operator==(const DependenciesCardModel &) const = default;
};
DependenciesCardModel dependenciesCardModel(const QList<DependencyEntry> &dependencies);

struct PortCellModel {
    QString id;
    // ":3000".
    QString port;
    QString processName;
    ThemeColor portColor;
    ThemeColor nameColor;
    bool operator==(const PortCellModel &) const = default;
};

struct ProcessRowModel {
    qint64 pid = 0;
    QString processName;
    QString commandLine;
    // "12%".
    QString cpu;
    QString memory;
    ThemeColor nameColor;
    ThemeColor cpuColor;
    bool operator==(const ProcessRowModel &) const = default;
};

struct ProcessesAndPortsModel {
    // The number of ports (hidden ones too) and processes; none for 0.
    std::optional<QString> subtitle;
    // The ports block stands while there is any port, even when none is shown.
    bool showsPorts = false;
    QList<PortCellModel> ports;
    // "Show all" or "Project only".
    QString pillTitle;
    QList<ProcessRowModel> processes;
    // The data belongs to another project than the current one: the card shows nothing
    // until the current project's arrives.
    bool awaitingProjectData = false;

    bool isEmpty() const { return !showsPorts && processes.isEmpty(); }
    bool operator==(const ProcessesAndPortsModel &) const = default;
};
ProcessesAndPortsModel processesAndPortsModel(const QList<ListeningPortEntry> &ports,
                                              const QList<DevProcessEntry> &processes, bool showAllPorts);

// "%.0f%%": a whole percentage.
QString wholePercentText(double percent);

} // namespace qm
