#pragma once

// The dashboard: status tiles, tasks, recent activity and the activity timeline (newest
// first), with the demo-mode switch and the compiler API's status.
// A group of the sidebar store's observed fields (see sidebar_store_field.h); values
// right after construction where the store does not set them otherwise.

#include "base/date.h"
#include "models/sidebar_dashboard_models.h"
#include "models/sidebar_demo_mode.h"
#include "store/sidebar_store_field.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct DashboardState {
    // Demo mode.
    bool isDemoModeEnabled = false;
    SidebarDemoModeScenario demoModeScenario = SidebarDemoModeScenario::launch;

    // The compiler API.
    QString compilerAPIStatusText = QStringLiteral("Stopped");
    std::optional<QString> compilerAPIBaseURL;

    // Status tiles, tasks and the activity timeline (newest first).
    QList<StatusItem> statuses;
    QList<TaskItem> tasks;
    QList<ActivityItem> recentActivity;
    QString quickNote;
    QString pendingTaskTitle;
    Date lastSyncDate;
    QList<TimelineEvent> timelineEvents;
};

#define QM_DASHBOARDSTATE_FIELD_TRAITS(name, member) QM_STORE_FIELD_TRAITS(DashboardState, name, member)
QM_DASHBOARD_FIELDS(QM_DASHBOARDSTATE_FIELD_TRAITS)
#undef QM_DASHBOARDSTATE_FIELD_TRAITS

} // namespace qm
