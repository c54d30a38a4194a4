#pragma once

#include <QtCore/QString>
#include <optional>

namespace qm {

// The latest T3 Code thread and its project, read from T3 Code's state database.
// Equality compares all eleven fields.
struct T3CodeWindowContext {
    std::optional<QString> threadID;
    std::optional<QString> projectID;
    std::optional<QString> threadTitle;
    std::optional<QString> projectName;
    std::optional<QString> projectPath;
    std::optional<QString> model;
    std::optional<QString> branch;
    std::optional<QString> runtimeMode;
    std::optional<QString> interactionMode;
    std::optional<QString> sessionStatus;
    std::optional<QString> updatedAt;

    QString projectDisplayName() const;
    // Shown after "Focused " and in the timeline; nothing is trimmed.
    QString displayTitle() const;
    // The identity of a T3 Code focus, as the focus history stores it.
    QString focusIdentifier() const;

    bool operator==(const T3CodeWindowContext &) const = default;
};

} // namespace qm
