/*
 * Holds the three sets of six projects from which the other demo data is derived. A scenario
 * selects one static list, and its first seed acts as the focused project, so the order within a
 * list matters. demoSessionLabel repeats the session name of that first seed and has to change
 * with it.
 */
#include "demo/demo_project_seed.h"

namespace qm {

namespace {

// The arguments go into DemoProjectSeed by position. The four numbers share one type, as do the
// texts, so a swapped pair would still compile. In the first launch seed, 5, 3, 184, 21 mean five
// dirty files, three commits today, 184 lines added and 21 removed.
DemoProjectSeed seed(const char *path, const char *branch, qint64 dirty, qint64 commits, qint64 added,
                     qint64 removed, const char *session, const char *window, const char *pane, const char *paneID,
                     const char *command, DetectedBinary binary)
{
    return {QString::fromUtf8(path),    QString::fromUtf8(branch), dirty,
            commits,                    added,                     removed,
            QString::fromUtf8(session), QString::fromUtf8(window), QString::fromUtf8(pane),
            QString::fromUtf8(paneID),  QString::fromUtf8(command), binary};
}

constexpr DetectedBinary claude = DetectedBinary::claudeCode;
constexpr DetectedBinary codex = DetectedBinary::codex;
// Used in the tables for panes whose command is not one of the two agents, such as "npm run dev"
// or "go test ./...".
constexpr DetectedBinary other = DetectedBinary::unknown;

} // namespace

const QList<DemoProjectSeed> &launchDemoProjects()
{
    // Other demo data repeats values of the first seed as plain text: pane %42, its path and the
    // label launch-console:1.1 in the focus summary, and its 5 files and 184/21 lines in the git
    // tables. Edit those along with it.
    static const QList<DemoProjectSeed> projects{
        seed("/Users/demo/repos/launch-console", "feature/demo-ready", 5, 3, 184, 21, "launch-console", "1", "1", "%42",
             "claude", claude),
        seed("/Users/demo/repos/marketing-site", "main", 2, 2, 221, 44, "launch-console", "1", "2", "%43", "codex",
             codex),
        seed("/Users/demo/repos/api-gateway", "feature/search", 0, 4, 331, 58, "api-lab", "2", "1", "%44",
             "npm run dev", other),
        seed("/Users/demo/repos/docs-pack", "docs/polish", 1, 0, 76, 15, "docs-pack", "3", "1", "%45", "codex", codex),
        seed("/Users/demo/repos/metrics-pipeline", "feature/provenance", 4, 1, 142, 0, "data-lab", "4", "1", "%46",
             "python -m pytest", other),
        seed("/Users/demo/repos/mobile-shell", "ui/sidebar-pass", 3, 2, 98, 18, "mobile-shell", "5", "1", "%47",
             "claude", claude),
    };
    return projects;
}

const QList<DemoProjectSeed> &demoProjects(SidebarDemoModeScenario scenario)
{
    // This list and the next are both built on the first call, whichever scenario is asked for.
    // The returned references stay valid until the program ends.
    static const QList<DemoProjectSeed> agency{
        seed("/Users/demo/repos/client-portal", "client/review-board", 4, 2, 156, 19, "client-portal", "1", "1", "%52",
             "codex", codex),
        seed("/Users/demo/repos/proposal-site", "main", 1, 3, 208, 31, "client-portal", "1", "2", "%53", "claude",
             claude),
        seed("/Users/demo/repos/brand-assets", "creative/export-pass", 6, 1, 84, 7, "creative", "2", "1", "%54",
             "npm run dev", other),
        seed("/Users/demo/repos/billing-admin", "stripe/test-mode", 2, 2, 119, 12, "billing-admin", "3", "1", "%55",
             "codex", codex),
        seed("/Users/demo/repos/case-studies", "copy/testimonials", 3, 0, 64, 3, "content", "4", "1", "%56", "claude",
             claude),
        seed("/Users/demo/repos/support-desk", "feature/macros", 0, 2, 141, 28, "support", "5", "1", "%57", "npm test",
             other),
    };
    static const QList<DemoProjectSeed> dataOps{
        seed("/Users/demo/repos/warehouse-sync", "pipeline/reconcile", 3, 4, 342, 87, "warehouse-sync", "1", "1", "%62",
             "claude", claude),
        seed("/Users/demo/repos/source-mapper", "rules/upc-match", 5, 2, 211, 44, "data-lab", "2", "1", "%63",
             "python -m pytest", other),
        seed("/Users/demo/repos/report-builder", "exports/pivot-pass", 1, 3, 188, 22, "reports", "3", "1", "%64",
             "codex", codex),
        seed("/Users/demo/repos/api-ingest", "feature/retry-queue", 2, 1, 94, 10, "api-ingest", "4", "1", "%65",
             "go test ./...", other),
        seed("/Users/demo/repos/quality-audit", "audit/source-links", 4, 0, 73, 8, "audit", "5", "1", "%66", "claude",
             claude),
        seed("/Users/demo/repos/dashboard-cache", "perf/cache-warmup", 2, 2, 129, 18, "dashboard", "6", "1", "%67",
             "codex", codex),
    };
    // There is no default case, so a compiler can warn when a new scenario is not handled. The
    // last one leaves the switch and returns below it, which gives every path a return value.
    switch (scenario) {
    case SidebarDemoModeScenario::launch: return launchDemoProjects();
    case SidebarDemoModeScenario::agency: return agency;
    case SidebarDemoModeScenario::dataOps: break;
    }
    return dataOps;
}

// Must equal the `sessionName` of the first seed in the same scenario, because demoTmuxStatusText
// combines this label with that seed's window and pane.
QString demoSessionLabel(SidebarDemoModeScenario scenario)
{
    switch (scenario) {
    case SidebarDemoModeScenario::launch: return QStringLiteral("launch-console");
    case SidebarDemoModeScenario::agency: return QStringLiteral("client-portal");
    case SidebarDemoModeScenario::dataOps: break;
    }
    return QStringLiteral("warehouse-sync");
}

// The extension is appended unconditionally, so names are passed without one; a folder in the name
// is kept. `append` returns a reference to the temporary, and returning by value copies it before
// the temporary is destroyed.
QString demoSourceFile(QStringView name)
{
    return name.toString().append(demoSourceFileExtension);
}

} // namespace qm
