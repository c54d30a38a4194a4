#pragma once

// What changed since the current project was last focused, and whether the user is
// away from the machine.
// A group of the sidebar store's observed fields (see sidebar_store_field.h); values
// right after construction where the store does not set them otherwise.

#include "models/since_last_focus_history_entry.h"
#include "models/since_last_focus_summary.h"
#include "store/sidebar_store_field.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct FocusTrackingState {
    std::optional<SinceLastFocusSummary> sinceLastFocusSummary;
    QList<SinceLastFocusHistoryEntry> sinceLastFocusHistory;
    bool isUserIdle = false;
};

#define QM_FOCUSTRACKINGSTATE_FIELD_TRAITS(name, member) QM_STORE_FIELD_TRAITS(FocusTrackingState, name, member)
QM_FOCUS_TRACKING_FIELDS(QM_FOCUSTRACKINGSTATE_FIELD_TRAITS)
#undef QM_FOCUSTRACKINGSTATE_FIELD_TRAITS

} // namespace qm
