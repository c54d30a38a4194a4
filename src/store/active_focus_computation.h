#pragma once

#include "models/focus_snapshot.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

namespace qm {

// The active focus at one moment; `snapshot` is none when nothing has the focus.
struct ActiveFocusComputation {
    std::optional<FocusSnapshot> snapshot;
    QString identity;
    bool operator==(const ActiveFocusComputation &) const = default;
};

// Reads a project's `.quillmarsh/project-id`; tests pass their own.
using ProjectIDLookup = std::function<std::optional<QString>(const std::optional<QString> &projectPath)>;

} // namespace qm
