#pragma once

// Demo mode's project data: the focused pane and the session panes built from the
// seeds, and the files, git state, worktrees, environment, dependencies, ports,
// processes, runtimes and timeline that are the same in every data set. Pure, apart
// from the timeline's new random ids.

#include "base/date.h"
#include "demo/demo_project_seed.h"
#include "models/sidebar_dashboard_models.h"
#include "models/tmux_models.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace qm {

// The focused seed's pane, running in its own folder.
TmuxPaneContext demoFocusedPane(const DemoProjectSeed &focused);
// One pane per seed, in seed order; the first runs in `focusedProjectPath`.
QList<SessionPaneEntry> demoSessionPanes(const QList<DemoProjectSeed> &projects, const QString &focusedProjectPath);
// "Demo focus: launch-console:1.1".
QString demoTmuxStatusText(SidebarDemoModeScenario scenario);
// "5 files changed, 184 insertions(+), 21 deletions(-)".
QString demoGitDiffSummary(const DemoProjectSeed &focused);
GitWorktreeSnapshot demoWorktreeSnapshot(Date now, const QString &projectPath);
// Three events, 90, 300 and 600 seconds before `now`, each with a new id.
QList<TimelineEvent> demoTimeline(Date now);

const QList<FileTreeEntry> &demoFileTree();
// Newest first, as `git log --graph` prints them.
const QStringList &demoGitHistory();
const QList<GitStatusEntry> &demoGitStatusEntries();
const QList<GitDiffStatEntry> &demoGitDiffStats();
const QList<EnvironmentEntry> &demoEnvironment();
const QList<DependencyEntry> &demoDependencies();
const QList<ListeningPortEntry> &demoListeningPorts();
const QList<DevProcessEntry> &demoDevProcesses();
const QList<RuntimeEntry> &demoRuntimes();

} // namespace qm
