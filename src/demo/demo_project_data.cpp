/*
 * Supplies the project side of the demo: panes and status texts derived from the seeds, and fixed
 * lists for the rest. The fixed lists are function-local statics, built on the first call and
 * returned by reference, so callers share one copy that lives until the program ends. Values that
 * depend on `now` or a path are built anew on each call. Several tables describe the same
 * imaginary repository and have to agree with each other and with the first launch seed, though no
 * code checks this.
 */
#include "demo/demo_project_data.h"

namespace qm {

namespace {

// One diff text serves every tracked entry of demoGitStatusEntries, whichever file the entry
// names.
QString demoDiff()
{
    const QString file = demoSourceFile(u"Sources/AppShell");
    return QStringLiteral("diff --git a/") + file + QStringLiteral(" b/") + file
        + QStringLiteral("\n@@ -18,6 +18,12 @@ struct AppShell: View {\n"
                         "+    var demoModeEnabled: Bool\n"
                         "+    var screenshotModules: [SidebarModuleID]\n"
                         " }");
}

// An empty folder puts the file at the root, without a leading slash. `depth` is not derived from
// the folder, so the caller has to pass a matching one: 0 at the root, 1 in "Sources", 2 in
// "Sources/Sidebar".
FileTreeEntry treeFile(QStringView folder, QStringView name, qint64 depth)
{
    const QString fileName = demoSourceFile(name);
    return {folder.isEmpty() ? fileName : folder.toString() + u'/' + fileName, fileName, depth, false};
}

} // namespace

// Uses the seed's own path, unlike demoSessionPanes, which lets the caller replace the path of the
// first pane.
TmuxPaneContext demoFocusedPane(const DemoProjectSeed &focused)
{
    return {focused.sessionName, focused.windowIndex, focused.paneIndex, focused.paneID,
            focused.path,        focused.command,     focused.binary};
}

QList<SessionPaneEntry> demoSessionPanes(const QList<DemoProjectSeed> &projects, const QString &focusedProjectPath)
{
    QList<SessionPaneEntry> panes;
    panes.reserve(projects.size());
    for (const DemoProjectSeed &seed : projects) {
        // The list is still empty only while the first pane is being built, which is how the
        // focused project is recognised. Reserving space beforehand does not change that.
        panes.append({seed.sessionName, seed.windowIndex, seed.paneIndex, seed.paneID,
                      panes.isEmpty() ? focusedProjectPath : seed.path, seed.command, seed.binary});
    }
    return panes;
}

QString demoTmuxStatusText(SidebarDemoModeScenario scenario)
{
    // Every seed list has entries, so `first()` is valid, and the reference points into a static
    // list. The session name comes from demoSessionLabel and the indexes from this seed, so the
    // two must describe the same pane. The agency data gives "Demo focus: client-portal:1.1".
    const DemoProjectSeed &focused = demoProjects(scenario).first();
    return QStringLiteral("Demo focus: ") + demoSessionLabel(scenario) + u':' + focused.windowIndex + u'.'
        + focused.paneIndex;
}

// For the first launch seed the line counts match the sums of demoGitDiffStats: 92 + 48 + 21 + 23
// = 184 added and 0 + 12 + 6 + 3 = 21 removed.
QString demoGitDiffSummary(const DemoProjectSeed &focused)
{
    return QString::number(focused.dirtyFiles) + QStringLiteral(" files changed, ")
        + QString::number(focused.linesAdded) + QStringLiteral(" insertions(+), ")
        + QString::number(focused.linesRemoved) + QStringLiteral(" deletions(-)");
}

GitWorktreeSnapshot demoWorktreeSnapshot(Date now, const QString &projectPath)
{
    GitWorktreeSnapshot snapshot;
    // The path is joined as it stands, so it should come without a trailing slash.
    snapshot.repoCommonDir = projectPath + QStringLiteral("/.git");
    snapshot.primaryWorktreePath = projectPath;
    snapshot.currentWorktreePath = projectPath;
    snapshot.updatedAt = now;
    // Only the first worktree follows `projectPath`; the release one has a fixed path. Their short
    // hashes are those of the top two lines of demoGitHistory.
    snapshot.worktrees = {
        {projectPath, QStringLiteral("feature/demo-ready"), QStringLiteral("9f4a1c2"), false, 5, 2, 0, true, true,
         std::nullopt},
        {QStringLiteral("/Users/demo/repos/launch-console-release"), QStringLiteral("release/beta"),
         QStringLiteral("6d8b2aa"), false, 1, 0, 1, false, true, std::nullopt},
    };
    return snapshot;
}

// Built on each call, unlike the lists below: a static list would freeze the ids and times of the
// first call.
QList<TimelineEvent> demoTimeline(Date now)
{
    return {
        {QUuid::createUuid(), QStringLiteral("Demo mode enabled"), QStringLiteral("All modules populated for screenshots"),
         QStringLiteral("sparkles"), now.addingSeconds(-90)},
        {QUuid::createUuid(), QStringLiteral("Focus switched"), QStringLiteral("marketing-site -> launch-console"),
         QStringLiteral("cursorarrow.click"), now.addingSeconds(-300)},
        {QUuid::createUuid(), QStringLiteral("Goal completed"), QStringLiteral("Prepare screenshot-ready demo mode"),
         QStringLiteral("target"), now.addingSeconds(-600)},
    };
}

const QList<FileTreeEntry> &demoFileTree()
{
    // Each folder comes directly before its contents, and nesting is expressed by depth alone. An
    // entry moved elsewhere would therefore appear under another folder.
    static const QList<FileTreeEntry> tree{
        {QStringLiteral("Sources"), QStringLiteral("Sources"), 0, true},
        treeFile(u"Sources", u"AppShell", 1),
        {QStringLiteral("Sources/Sidebar"), QStringLiteral("Sidebar"), 1, true},
        treeFile(u"Sources/Sidebar", u"DemoMode", 2),
        treeFile(u"Sources/Sidebar", u"GoalModule", 2),
        {QStringLiteral("docs"), QStringLiteral("docs"), 0, true},
        {QStringLiteral("docs/release-checklist.md"), QStringLiteral("release-checklist.md"), 1, false},
        treeFile(u"", u"Package", 0),
    };
    return tree;
}

const QStringList &demoGitHistory()
{
    static const QStringList history{
        QStringLiteral("* 9f4a1c2 2026-05-20 Add screenshot demo mode"),
        QStringLiteral("* 6d8b2aa 2026-05-20 Polish goal module typography"),
        QStringLiteral("* 35c90e1 2026-05-20 Add right-click theme menu"),
        QStringLiteral("* 11ab728 2026-05-19 Improve history viewer startup"),
    };
    return history;
}

const QList<GitStatusEntry> &demoGitStatusEntries()
{
    // Five entries, the number of dirty files in the first launch seed. The untracked image has no
    // diff here and no row in demoGitDiffStats, which is why that table has four.
    static const QList<GitStatusEntry> entries{
        {demoSourceFile(u"Sources/Sidebar/DemoMode"), GitFileStatus::added, demoDiff()},
        {demoSourceFile(u"Sources/SidebarRootView"), GitFileStatus::modified, demoDiff()},
        {demoSourceFile(u"Sources/ThemeCatalog"), GitFileStatus::modified, demoDiff()},
        {QStringLiteral("docs/release-checklist.md"), GitFileStatus::modified, demoDiff()},
        {QStringLiteral("Screenshots/overview-demo.png"), GitFileStatus::untracked, QString()},
    };
    return entries;
}

const QList<GitDiffStatEntry> &demoGitDiffStats()
{
    static const QList<GitDiffStatEntry> stats{
        {demoSourceFile(u"Sources/Sidebar/DemoMode"), 92, 0},
        {demoSourceFile(u"Sources/SidebarRootView"), 48, 12},
        {demoSourceFile(u"Sources/ThemeCatalog"), 21, 6},
        {QStringLiteral("docs/release-checklist.md"), 23, 3},
    };
    return stats;
}

const QList<EnvironmentEntry> &demoEnvironment()
{
    static const QList<EnvironmentEntry> environment{
        {QStringLiteral("NODE_ENV"), QStringLiteral("development")},
        {QStringLiteral("QUILLMARSH_PROFILE"), QStringLiteral("demo")},
        {QStringLiteral("SWIFT_DETERMINISTIC_HASHING"), QStringLiteral("1")},
    };
    return environment;
}

const QList<DependencyEntry> &demoDependencies()
{
    static const QList<DependencyEntry> dependencies{
        {QStringLiteral("swift"), QStringLiteral("swift-argument-parser"), QStringLiteral("1.5.0"),
         demoSourceFile(u"Package")},
        {QStringLiteral("npm"), QStringLiteral("vite"), QStringLiteral("6.3.5"),
         QStringLiteral("quillmarsh-site/package.json")},
        {QStringLiteral("npm"), QStringLiteral("typescript"), QStringLiteral("5.8.3"),
         QStringLiteral("quillmarsh-site/package.json")},
    };
    return dependencies;
}

const QList<ListeningPortEntry> &demoListeningPorts()
{
    // The process ids 42124 and 42173 are those in demoDevProcesses, which ties each port to its
    // process. Change them in both places.
    static const QList<ListeningPortEntry> ports{
        {43124, QStringLiteral("Quillmarsh"), 42124, true},
        {5173, QStringLiteral("vite"), 42173, true},
    };
    return ports;
}

const QList<DevProcessEntry> &demoDevProcesses()
{
    static const QList<DevProcessEntry> processes{
        {42124, QStringLiteral("Quillmarsh"), QStringLiteral(".build/debug/Quillmarsh"), 3.2, 1.8, true},
        {42173, QStringLiteral("vite"), QStringLiteral("npm run dev -- --host 127.0.0.1"), 1.4, 0.7, true},
    };
    return processes;
}

const QList<RuntimeEntry> &demoRuntimes()
{
    static const QList<RuntimeEntry> runtimes{
        {QStringLiteral("swift"), QStringLiteral("6.1")},
        {QStringLiteral("node"), QStringLiteral("24.1.0")},
        {QStringLiteral("git"), QStringLiteral("2.49")},
    };
    return runtimes;
}

} // namespace qm
