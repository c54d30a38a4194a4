#pragma once

// One write to a writable module record, and the reasons a write is refused.

#include "models/agent_editable_module_models.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

// What a write does; the audit entry records it as the action of the same name.
enum class AgentEditableModuleWriteMode { replace, append, patch, clear };
AgentEditableModuleAuditAction auditAction(AgentEditableModuleWriteMode mode);

struct AgentEditableModuleWriteRequest {
    AgentEditableModuleWriteMode mode = AgentEditableModuleWriteMode::replace;
    // The new text (replace) or the text to add (append); ignored by patch and clear.
    QString content;
    std::optional<QString> match;
    std::optional<QString> replacement;
    // The revision the writer last saw; the write is refused when the record moved on.
    std::optional<qint64> expectedRevision;
    AgentEditableModuleWriter writer;
};

struct AgentEditableModuleWriteError {
    enum class Kind {
        revisionConflict,
        noProjectContext,
        writesDisabled,
        invalidPatch,
        patchTargetNotFound,
        // Demo mode shows example records; nothing may be written while it is on.
        demoModeActive,
        // The per-user file could not be written; nothing changed.
        saveFailed,
    };

    Kind kind = Kind::noProjectContext;
    std::optional<qint64> expected; // revisionConflict only
    qint64 actual = 0;              // revisionConflict only
    QString reason;                 // saveFailed only

    static AgentEditableModuleWriteError revisionConflict(std::optional<qint64> expected, qint64 actual)
    {
        return {Kind::revisionConflict, expected, actual, {}};
    }
    static AgentEditableModuleWriteError of(Kind kind) { return {kind, std::nullopt, 0, {}}; }
    static AgentEditableModuleWriteError saveFailed(QString reason)
    {
        return {Kind::saveFailed, std::nullopt, 0, std::move(reason)};
    }

    // The user-facing text.
    QString description() const;
    bool operator==(const AgentEditableModuleWriteError &) const = default;
};

// Either the project's selected record after the write, or why nothing was written.
struct AgentEditableModuleWriteResult {
    std::optional<AgentEditableModuleRecord> record;
    std::optional<AgentEditableModuleWriteError> error;

    bool succeeded() const { return record.has_value(); }
};

} // namespace qm
