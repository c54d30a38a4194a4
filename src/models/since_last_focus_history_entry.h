/*
 * Declares a record that adds its own focus fields to the inherited activity deltas and converts
 * the whole to and from JSON.
 */
#pragma once

#include "models/focus_activity_deltas.h"

#include <QtCore/QStringList>

namespace qm {

// One earlier return to a project: a focus span (`id`) compared with the focus span of
// the same project before it.
struct SinceLastFocusHistoryEntry : FocusActivityDeltas {
    QString id;
    std::optional<FocusSourceKind> focusSource;
    std::optional<QString> focusIdentifier;
    std::optional<QString> previousFocusTitle;
    std::optional<QString> currentFocusTitle;
    std::optional<QString> projectPath;
    std::optional<QString> projectID;
    std::optional<QString> paneID;
    // Required when decoding, unlike previousUnfocusedAt, which may be missing.
    Date focusedAt;
    std::optional<Date> previousUnfocusedAt;
    std::optional<QString> previousSessionName;
    std::optional<QString> previousWindowIndex;
    std::optional<QString> previousPaneIndex;
    std::optional<QString> currentSessionName;
    std::optional<QString> currentWindowIndex;
    std::optional<QString> currentPaneIndex;
    std::optional<QString> currentPath;
    std::optional<QString> currentCommand;
    QString enteredBecause;

    // The defaulted comparison also covers the FocusActivityDeltas base, so two entries that
    // differ only in a delta are unequal.
    bool operator==(const SinceLastFocusHistoryEntry &) const = default;
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::ReferenceSeconds) const;
    // Gives nullopt as soon as one key fails to decode; no partly filled entry is returned.
    static std::optional<SinceLastFocusHistoryEntry> fromJson(const QJsonObject &object);
};

} // namespace qm
