/*
 * Works out which summary a panel's card shows, from the automatic summary and history in the
 * store and the span chosen in the panel's root state. The view observation runs refresh when one
 * of these fields changes, and changed() goes out only when the outcome differs from the last one.
 * The choice is held by the root state alone, so choose() only writes there and the new summary
 * arrives through the observation.
 */
#include "ui/modules/since_last_focus/since_last_focus_display.h"

#include "base/uuid_text.h"
#include "history/focus_history_store.h"
#include "store/focus_tracking_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_root_state.h"

namespace qm {

SinceLastFocusDisplay::SinceLastFocusDisplay(SidebarRootState &root, QObject *parent) : QObject(parent), m_root(root)
{
    m_observation = new ViewObservation(this, [this] { refresh(); });
    m_observation
        ->store(root.store(), {SidebarStoreField::SinceLastFocusSummary, SidebarStoreField::SinceLastFocusHistory})
        .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::SelectedSinceLastFocusSpanID});
    m_observation->refreshNow();
}

std::optional<QString> SinceLastFocusDisplay::chosenSpanID() const
{
    const std::optional<QUuid> &chosen = m_root.values().selectedSinceLastFocusSpanID;
    return chosen ? std::optional(uuidText(*chosen)) : std::nullopt;
}

void SinceLastFocusDisplay::choose(const std::optional<QString> &spanID)
{
    const std::optional<QUuid> id = spanID ? uuidFromText(*spanID) : std::nullopt;
    // Both fields are written even when the same span is picked again, so an open popover is let
    // go in that case too.
    m_root.set<SidebarRootField::SelectedSinceLastFocusSpanID>(id);
    m_root.set<SidebarRootField::SelectedSinceLastFocusPopover>(std::nullopt);
}

void SinceLastFocusDisplay::refresh()
{
    const FocusTrackingState &tracking = m_root.store().focusTracking();
    // Only ids and their order are compared: {A, B} becoming {B, C} counts as a move, while new
    // details under the same ids do not.
    QStringList ids;
    ids.reserve(tracking.sinceLastFocusHistory.size());
    for (const SinceLastFocusHistoryEntry &entry : tracking.sinceLastFocusHistory)
        ids.append(entry.id);
    // Not at the first look: a choice made elsewhere is kept until the history moves.
    const bool historyMoved = m_historyIDs && *m_historyIDs != ids;
    m_historyIDs = ids;
    std::optional<QString> chosen = chosenSpanID();
    if (historyMoved && !SinceLastFocus::choiceSurvives(chosen, tracking.sinceLastFocusHistory)) {
        // This writes a field the observation watches. A further refresh finds the ids unchanged
        // and no choice, so it does not come back here.
        m_root.set<SidebarRootField::SelectedSinceLastFocusSpanID>(std::nullopt);
        chosen.reset();
    }
    // The one comparison with a chosen span per refresh: it walks the whole history.
    const std::optional<SinceLastFocusSummary> chosenSummary =
        chosen ? m_root.store().focusHistoryStore().summary(*chosen, Date::now()) : std::nullopt;
    SinceLastFocus::DisplayedSummary displayed =
        SinceLastFocus::displayedSummary(chosen, chosenSummary, tracking.sinceLastFocusSummary);
    if (displayed == m_displayed)
        return;
    m_displayed = std::move(displayed);
    emit changed();
}

} // namespace qm
