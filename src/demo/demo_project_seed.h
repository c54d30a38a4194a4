#pragma once

// The example projects of demo mode: six per data set, each with the tmux pane it runs
// in. The first seed of a data set is its focused project; everything demo mode
// derives from projects (the focused pane, the session panes, the git summary, the
// cross-project activity) follows the seeds.

#include "models/detected_binary.h"
#include "models/sidebar_demo_mode.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace qm {

struct DemoProjectSeed {
    QString path;
    QString branch;
    qint64 dirtyFiles = 0;
    qint64 commitsToday = 0;
    qint64 linesAdded = 0;
    qint64 linesRemoved = 0;
    QString sessionName;
    QString windowIndex;
    QString paneIndex;
    QString paneID;
    QString command;
    DetectedBinary binary = DetectedBinary::unknown;

    bool operator==(const DemoProjectSeed &) const = default;
};

// The seeds of a data set, in order; the focused project first.
const QList<DemoProjectSeed> &demoProjects(SidebarDemoModeScenario scenario);
const QList<DemoProjectSeed> &launchDemoProjects();

// "launch-console", "client-portal", "warehouse-sync": the session the texts that name
// the focused pane use.
QString demoSessionLabel(SidebarDemoModeScenario scenario);

// Demo source files carry one extension: "Sources/AppShell" becomes
// "Sources/AppShell.swift".
inline constexpr QLatin1StringView demoSourceFileExtension(".swift");
QString demoSourceFile(QStringView name);

} // namespace qm
