/*
 * Builds the three services over one store and one workspace, gives each its own sink, and starts
 * or stops them as a group through monitors().
 */
#include "desktop/desktop_focus_services.h"

#include "desktop/claudedesktop/claude_desktop_focus_service.h"
#include "desktop/codex/codex_focus_service.h"
#include "desktop/t3code/t3_code_focus_service.h"
#include "platform/desktop_pointer.h"
#include "store/desktop_focus_sink.h"

namespace qm {

DesktopFocusServices DesktopFocusServices::make(SidebarStore &store, ApplicationWorkspace &workspace)
{
    CodexFocusService::Dependencies codex;
    codex.workspace = &workspace;
    codex.pointer = DesktopPointer::shared();
    // The braces fill the members in the order they are declared, so this list and the struct must
    // change together.
    return {std::make_shared<ClaudeDesktopFocusService>(makeClaudeDesktopFocusSink(store), workspace),
            std::make_shared<CodexFocusService>(makeCodexFocusSink(store), std::move(codex)),
            std::make_shared<T3CodeFocusService>(makeT3CodeFocusSink(store), workspace)};
}

std::vector<std::shared_ptr<SuspendableMonitor>> DesktopFocusServices::monitors() const
{
    return {claudeDesktop, codex, t3Code};
}

void DesktopFocusServices::start() const
{
    for (const auto &monitor : monitors())
        monitor->start();
}

void DesktopFocusServices::stop() const
{
    // Same order as in start(), not the reverse.
    for (const auto &monitor : monitors())
        monitor->stop();
}

} // namespace qm
