#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// The example data sets of demo mode.
enum class SidebarDemoModeScenario { launch, agency, dataOps };

QString rawValue(SidebarDemoModeScenario scenario);
std::optional<SidebarDemoModeScenario> sidebarDemoModeScenarioFromRawValue(QStringView raw);
// launch, agency, dataOps, then launch again.
SidebarDemoModeScenario nextSidebarDemoModeScenario(SidebarDemoModeScenario scenario);

// What an edit of a writable module answers while demo mode is on: the modules show
// example data, and nothing of it may reach their files.
QString demoModeRefusedEditText();

} // namespace qm
