/*
 * Answers from two fixed switches which title, keys and monospace scope belong to a module,
 * keeping no state, so the same module and tab give the same answer each time.
 */
#include "ui/sidebar/sidebar_module_card_info.h"

namespace qm {

// The switch has no default branch, so a compiler that checks enum switches can point out a new id
// left out of it. The return after it covers a value that matches no case.
std::optional<SidebarModuleCardInfo> sidebarModuleCardInfo(SidebarModuleID module, SidebarViewMode tab)
{
    using M = SidebarModuleID;
    const QString raw = rawValue(module);
    switch (module) {
    case M::compilerAPI:
    case M::quickActions:
        return std::nullopt;
    case M::toolCallTimeline:
        // The one card whose collapse key differs from its id.
        return SidebarModuleCardInfo{title(module), QStringLiteral("toolCalls"), raw};
    // The collapse key is the same on each tab while the height key is not: folding the tree on
    // Files folds it on Overview too, but each keeps its own height.
    case M::fileTree:
        return SidebarModuleCardInfo{title(module), raw,
                                     tab == SidebarViewMode::files ? QStringLiteral("fileTree.files")
                                                                   : QStringLiteral("fileTree.overview")};
    case M::goal:
    case M::agentEditableModule:
    case M::nextActions:
    case M::commandStaging:
    case M::environment:
    case M::dependencies:
    case M::processesAndPorts:
    case M::agentCLISettings:
    case M::tasks:
    case M::notes:
        return SidebarModuleCardInfo{title(module), raw, std::nullopt};
    case M::sessions:
    case M::globalGitActivity:
    case M::gitHistory:
    case M::gitStatus:
    case M::sinceLastFocus:
    case M::activityTimeline:
    case M::agentSkills:
    case M::agentTodo:
    case M::claudeCode:
    case M::codex:
    case M::status:
    case M::recentActivity:
        return SidebarModuleCardInfo{title(module), raw, raw};
    }
    return std::nullopt;
}

std::optional<QuillmarshMonospaceScope> sidebarModuleMonospaceScope(SidebarModuleID module)
{
    switch (module) {
    case SidebarModuleID::globalGitActivity:
    case SidebarModuleID::gitHistory:
    case SidebarModuleID::gitStatus:
        return QuillmarshMonospaceScope::gitMetadata;
    case SidebarModuleID::fileTree:
        return QuillmarshMonospaceScope::fileExplorer;
    // Unlike the switch above, a new module lands here silently and gets no scope.
    default:
        return std::nullopt;
    }
}

} // namespace qm
