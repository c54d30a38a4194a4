/*
 * Maps a write mode to the action its audit entry records, and a refused write to the sentence the
 * user reads. Both are switches over an enum with a fallback return after them, so a new
 * enumerator needs its own case here or it ends up in that fallback.
 */
#include "models/agent_editable_module_write.h"

#include "base/atomic_file.h"
#include "models/sidebar_demo_mode.h"

namespace qm {

AgentEditableModuleAuditAction auditAction(AgentEditableModuleWriteMode mode)
{
    switch (mode) {
    case AgentEditableModuleWriteMode::replace: return AgentEditableModuleAuditAction::replace;
    case AgentEditableModuleWriteMode::append: return AgentEditableModuleAuditAction::append;
    case AgentEditableModuleWriteMode::patch: return AgentEditableModuleAuditAction::patch;
    case AgentEditableModuleWriteMode::clear: return AgentEditableModuleAuditAction::clear;
    }
    return AgentEditableModuleAuditAction::replace;
}

QString AgentEditableModuleWriteError::description() const
{
    switch (kind) {
    case Kind::revisionConflict:
        // With `expected` 3 and `actual` 5 the text names both revisions, r3 and r5; without an
        // expected revision it can name only the current one, r5.
        if (expected)
            return QStringLiteral("Revision conflict. Expected r%1, current is r%2.").arg(*expected).arg(actual);
        return QStringLiteral("Revision conflict. Current revision is r%1.").arg(actual);
    case Kind::noProjectContext:
        return QStringLiteral("No active project context.");
    case Kind::writesDisabled:
        return QStringLiteral("Agent writes are currently disabled for this project.");
    case Kind::invalidPatch:
        return QStringLiteral("Patch writes require non-empty match and replacement text.");
    case Kind::patchTargetNotFound:
        return QStringLiteral("Patch target was not found in the current module content.");
    case Kind::demoModeActive:
        return demoModeRefusedEditText();
    case Kind::saveFailed:
        // Only saveFailed() fills `reason`; the other two factories leave it empty.
        return notSavedText(reason);
    }
    return QString();
}

} // namespace qm
