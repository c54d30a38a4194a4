#pragma once

#include "models/sidebar_module_id.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

struct TmuxPollResult;
struct TmuxProjectState;

// Where the tmux monitor hands its results, and the little it reads back: the
// pane and file-tree fields it serves, the current project and whether a module
// that costs a probe is shown. The sidebar store is the one implementation; a
// monitor never includes the store itself. Called on the main thread only.
class TmuxPollSink {
public:
    virtual ~TmuxPollSink() = default;

    virtual void applyTmuxPollResult(const TmuxPollResult &result) = 0;
    // The pinned pane went away: the monitor unpins it before applying its poll.
    virtual void clearTmuxPinnedPane() = 0;

    virtual const TmuxProjectState &tmuxProject() const = 0;
    virtual std::optional<QString> currentProjectPath() const = 0;
    virtual bool isModuleEnabled(SidebarModuleID module) const = 0;
    virtual bool tracksFocusHistory() const = 0;
};

} // namespace qm
