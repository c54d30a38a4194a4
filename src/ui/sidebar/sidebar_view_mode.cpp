/*
 * Holds the fixed facts about the sidebar's views: their identifiers, titles and symbols, and
 * which modules each one shows. visibleModules is the main entry; it turns the user's enabled
 * modules into the list for a view and leans on includes, which in turn reads the two module
 * lists. The functions keep no state beyond those constant lists.
 */
#include "ui/sidebar/sidebar_view_mode.h"

namespace qm {

// The switch has no default, so a compiler can warn when a new mode is left out; the return after
// it covers values outside the enum.
QString rawValue(SidebarViewMode mode)
{
    switch (mode) {
    case SidebarViewMode::overview: return QStringLiteral("overview");
    case SidebarViewMode::git: return QStringLiteral("git");
    case SidebarViewMode::files: return QStringLiteral("files");
    case SidebarViewMode::agent: return QStringLiteral("agent");
    case SidebarViewMode::global: return QStringLiteral("global");
    }
    return {};
}

// Searches through rawValue, so both directions use the same strings. The match is case-sensitive:
// "git" is found, "Git" gives nullopt.
std::optional<SidebarViewMode> sidebarViewModeFromRawValue(QStringView raw)
{
    for (SidebarViewMode mode : kAllSidebarViewModes) {
        if (raw == rawValue(mode))
            return mode;
    }
    return std::nullopt;
}

QString title(SidebarViewMode mode)
{
    switch (mode) {
    case SidebarViewMode::overview: return QStringLiteral("Overview");
    case SidebarViewMode::git: return QStringLiteral("Git");
    case SidebarViewMode::files: return QStringLiteral("Files");
    case SidebarViewMode::agent: return QStringLiteral("Agent");
    case SidebarViewMode::global: return QStringLiteral("Global");
    }
    return {};
}

QString symbolName(SidebarViewMode mode)
{
    switch (mode) {
    case SidebarViewMode::overview: return QStringLiteral("square.grid.2x2");
    case SidebarViewMode::git: return QStringLiteral("arrow.triangle.branch");
    case SidebarViewMode::files: return QStringLiteral("folder");
    case SidebarViewMode::agent: return QStringLiteral("terminal");
    case SidebarViewMode::global: return QStringLiteral("globe");
    }
    return {};
}

// Serves as a membership test only: the order written here doesn't reach the screen, because
// visibleModules keeps the order of the enabled list.
const QList<SidebarModuleID> &agentViewModules()
{
    using M = SidebarModuleID;
    static const QList<SidebarModuleID> modules{
        M::sinceLastFocus, M::goal,  M::agentEditableModule, M::nextActions,      M::commandStaging,
        M::activityTimeline, M::agentTodo, M::claudeCode, M::codex, M::toolCallTimeline,
        M::agentCLISettings, M::status, M::recentActivity,
    };
    return modules;
}

const QList<SidebarModuleID> &globalViewModules()
{
    static const QList<SidebarModuleID> modules{SidebarModuleID::sessions, SidebarModuleID::globalGitActivity,
                                                SidebarModuleID::agentSkills};
    return modules;
}

bool isDemoExcludedModule(SidebarModuleID module)
{
    return module == SidebarModuleID::compilerAPI || module == SidebarModuleID::quickActions;
}

// Judges by view alone and knows nothing of enabled modules or demo mode, so the overview accepts
// any module.
bool includes(SidebarViewMode mode, SidebarModuleID module)
{
    switch (mode) {
    case SidebarViewMode::overview: return true;
    case SidebarViewMode::git: return false;
    case SidebarViewMode::files: return module == SidebarModuleID::fileTree;
    case SidebarViewMode::agent: return agentViewModules().contains(module);
    case SidebarViewMode::global: return globalViewModules().contains(module);
    }
    return false;
}

QList<SidebarModuleID> visibleModules(SidebarViewMode mode, const QList<SidebarModuleID> &enabled, bool demoMode)
{
    switch (mode) {
    case SidebarViewMode::git:
        return {};
    // The file tree is shown here even when it isn't among the enabled modules.
    case SidebarViewMode::files:
        return {SidebarModuleID::fileTree};
    case SidebarViewMode::overview: {
        if (!demoMode)
            return enabled;
        QList<SidebarModuleID> modules;
        for (SidebarModuleID module : enabled) {
            if (!isDemoExcludedModule(module))
                modules.append(module);
        }
        // Demo mode fills up with the default modules after the enabled ones. With quickActions
        // and goal enabled, the first loop keeps goal, and this one appends the defaults except
        // goal, which is already there, and the excluded modules.
        for (SidebarModuleID module : defaultSidebarModuleOrder()) {
            if (!modules.contains(module) && !isDemoExcludedModule(module))
                modules.append(module);
        }
        return modules;
    }
    // Demo mode plays no part here. With goal, fileTree and sessions enabled, agent gives goal and
    // global gives sessions; with none that fit, the list is empty.
    case SidebarViewMode::agent:
    case SidebarViewMode::global: {
        QList<SidebarModuleID> modules;
        for (SidebarModuleID module : enabled) {
            if (includes(mode, module))
                modules.append(module);
        }
        return modules;
    }
    }
    return {};
}

// Only the global view has its own wording; the other modes share one text, as in emptyViewHint.
QString emptyViewSubtitle(SidebarViewMode mode)
{
    return mode == SidebarViewMode::global ? QStringLiteral("No global modules enabled")
                                           : QStringLiteral("No modules enabled for this view");
}

QString emptyViewHint(SidebarViewMode mode)
{
    return mode == SidebarViewMode::global
               ? QStringLiteral("Enable global-scoped modules in Settings > Modules.")
               : QStringLiteral("Enable modules in Settings > Modules or switch to another view.");
}

} // namespace qm
