#pragma once

#include "models/sidebar_module_id.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct AgentContextSnapshot;
struct TmuxProjectState;

// Where the agent context monitor hands its snapshots, and what it reads back to
// decide what to load: the focused pane, the current project and the modules shown.
// The sidebar store is the one implementation. Called on the main thread only.
class AgentSnapshotSink {
public:
    virtual ~AgentSnapshotSink() = default;

    virtual void applyAgentContextSnapshot(const AgentContextSnapshot &snapshot) = 0;
    // True while the context last applied, built for `projectPath`, is still held (the
    // store empties it when the focus moves to another project).
    virtual bool holdsAgentContextFor(const QString &projectPath) const = 0;

    virtual const TmuxProjectState &tmuxProject() const = 0;
    virtual std::optional<QString> currentProjectPath() const = 0;
    virtual QList<SidebarModuleID> enabledModulesForCurrentProject() const = 0;
};

} // namespace qm
