/*
 * Names the demo scenarios as text, reads them back, steps through them in a cycle and supplies
 * the message for a refused edit.
 */
#include "models/sidebar_demo_mode.h"

namespace qm {

QString rawValue(SidebarDemoModeScenario scenario)
{
    switch (scenario) {
    case SidebarDemoModeScenario::launch: return QStringLiteral("launch");
    case SidebarDemoModeScenario::agency: return QStringLiteral("agency");
    case SidebarDemoModeScenario::dataOps: break;
    }
    return QStringLiteral("dataOps");
}

std::optional<SidebarDemoModeScenario> sidebarDemoModeScenarioFromRawValue(QStringView raw)
{
    // A scenario missing from this list could be written by rawValue but not read back; matching
    // is exact and case-sensitive.
    for (SidebarDemoModeScenario scenario :
         {SidebarDemoModeScenario::launch, SidebarDemoModeScenario::agency, SidebarDemoModeScenario::dataOps}) {
        if (raw == rawValue(scenario))
            return scenario;
    }
    return std::nullopt;
}

SidebarDemoModeScenario nextSidebarDemoModeScenario(SidebarDemoModeScenario scenario)
{
    switch (scenario) {
    case SidebarDemoModeScenario::launch: return SidebarDemoModeScenario::agency;
    case SidebarDemoModeScenario::agency: return SidebarDemoModeScenario::dataOps;
    // The last scenario leaves the switch and wraps to launch, so repeated calls visit all three.
    case SidebarDemoModeScenario::dataOps: break;
    }
    return SidebarDemoModeScenario::launch;
}

QString demoModeRefusedEditText()
{
    return QStringLiteral("Demo mode is on: changes are not saved.");
}

} // namespace qm
