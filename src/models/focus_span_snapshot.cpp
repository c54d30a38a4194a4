/*
 * Builds shared snapshots and separates them again before a change, so that editing one span never
 * alters another holder's snapshot.
 */
#include "models/focus_span_snapshot.h"

namespace qm {

FocusSpanSnapshot::FocusSpanSnapshot(FocusSnapshot snapshot)
    : m_snapshot(std::make_shared<FocusSnapshot>(std::move(snapshot)))
{
}

FocusSpanSnapshot::FocusSpanSnapshot(std::optional<FocusSnapshot> snapshot)
{
    if (snapshot)
        m_snapshot = std::make_shared<FocusSnapshot>(std::move(*snapshot));
}

FocusSnapshot &FocusSpanSnapshot::edit()
{
    // A sole owner is edited in place; only a shared snapshot is copied.
    if (!m_snapshot)
        m_snapshot = std::make_shared<FocusSnapshot>();
    else if (m_snapshot.use_count() > 1)
        m_snapshot = std::make_shared<FocusSnapshot>(*m_snapshot);
    return *m_snapshot;
}

const FocusSnapshot &FocusSpanSnapshot::empty()
{
    // Must outlive the call, since callers receive a reference.
    static const FocusSnapshot snapshot;
    return snapshot;
}

} // namespace qm
