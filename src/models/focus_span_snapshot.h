#pragma once

#include "models/focus_snapshot.h"

#include <memory>

namespace qm {

// A focus span's snapshot, held once and shared by every copy of the span, and by the
// span's two ends when they are equal (as they usually are). A snapshot is the bulk of
// a span and a long history holds 100,000 spans; copies of the span list (a load's
// hand-over, the writer's batches) then cost no snapshot copies.
//
// Reads like a pointer to a const FocusSnapshot, and binds where one is read. May be
// absent (an open span's end); an absent one reads as a default snapshot. Changing it
// goes through edit(), which copies a shared snapshot first.
class FocusSpanSnapshot {
public:
    FocusSpanSnapshot() = default; // absent
    FocusSpanSnapshot(std::nullopt_t) {}
    FocusSpanSnapshot(FocusSnapshot snapshot);
    FocusSpanSnapshot(std::optional<FocusSnapshot> snapshot);

    bool has_value() const { return m_snapshot != nullptr; }
    explicit operator bool() const { return has_value(); }
    const FocusSnapshot &operator*() const { return m_snapshot ? *m_snapshot : empty(); }
    const FocusSnapshot *operator->() const { return &**this; }
    operator const FocusSnapshot &() const { return **this; }
    // This one when present, else `fallback` (sharing it).
    FocusSpanSnapshot value_or(const FocusSpanSnapshot &fallback) const { return m_snapshot ? *this : fallback; }
    void reset() { m_snapshot.reset(); }

    // The snapshot to change, no longer shared with any other holder (made when absent).
    FocusSnapshot &edit();
    // True when both hold the very same snapshot.
    bool sharesWith(const FocusSpanSnapshot &other) const { return m_snapshot == other.m_snapshot; }

    friend bool operator==(const FocusSpanSnapshot &a, const FocusSpanSnapshot &b)
    {
        return a.m_snapshot == b.m_snapshot || (a.m_snapshot && b.m_snapshot && *a.m_snapshot == *b.m_snapshot);
    }
    friend bool operator==(const FocusSpanSnapshot &a, const FocusSnapshot &b) { return a.has_value() && *a == b; }
    friend bool operator==(const FocusSpanSnapshot &a, std::nullopt_t) { return !a.has_value(); }

private:
    static const FocusSnapshot &empty();

    std::shared_ptr<FocusSnapshot> m_snapshot;
};

} // namespace qm
