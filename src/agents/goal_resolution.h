#pragma once

// Which goal the sidebar's Goal card shows as the focus's current goal, and which of the
// project's earlier goals it lists under it. Pure functions of what the store holds:
// the frontmost desktop agent, the focused pane's agent and the three agents' latest
// session summaries.

#include "models/agent_context_models.h"
#include "models/detected_binary.h"

#include <QtCore/QList>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// What goal resolution reads of the store. The summaries are borrowed for the call.
struct GoalResolutionInputs {
    bool isClaudeDesktopFrontmost = false;
    bool isCodexFrontmost = false;
    // The focused tmux pane's agent; absent when no pane is focused.
    std::optional<DetectedBinary> focusedPaneBinary;
    const AgentTranscriptSummary *claude = nullptr;
    const AgentTranscriptSummary *codex = nullptr;
    const AgentTranscriptSummary *openCode = nullptr;
};

// Empty after trimming white space and line breaks.
bool isBlankGoalText(QStringView text);

// The goal shown as current: the summary of the frontmost desktop agent (Claude Desktop
// before Codex), else of the focused pane's agent; without a goal there, the newest
// goal of the project. A blank goal text on the chosen path means none (no other
// source is tried).
std::optional<AgentGoalContext> activeGoalContext(const GoalResolutionInputs &inputs);
// The newest current goal of the three summaries (Codex wins ties over Claude Code,
// which wins over OpenCode), else the newest goal of the project's history.
std::optional<AgentGoalContext> latestProjectTranscriptGoal(const GoalResolutionInputs &inputs);
// The summaries' goal histories (Codex, Claude Code, OpenCode) merged newest first by
// completion, update or creation date (stable), one per text, status and completion
// time.
QList<AgentGoalContext> projectGoalHistory(const GoalResolutionInputs &inputs);
// At most 4 goals of `history`, without the active ones that repeat the current goal's
// text.
QList<AgentGoalContext> recentPastGoals(const std::optional<AgentGoalContext> &current,
                                        const QList<AgentGoalContext> &history);
QList<AgentGoalContext> recentPastGoals(const GoalResolutionInputs &inputs);

// Everything the card shows, worked out once.
struct GoalResolution {
    std::optional<AgentGoalContext> current;
    QList<AgentGoalContext> history;
    QList<AgentGoalContext> recentPast;

    bool operator==(const GoalResolution &) const = default;
};
GoalResolution resolveGoals(const GoalResolutionInputs &inputs);

} // namespace qm
