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

// The live state that demo mode puts aside while it shows example data. Demo mode
// itself (its data and the fields it replaces) is not built yet, so there is nothing
// to keep; the record marks that a backup was taken.
struct SidebarDemoModeBackup {
    bool operator==(const SidebarDemoModeBackup &) const = default;
};

} // namespace qm
