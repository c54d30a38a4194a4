#pragma once

// What the Goal card shows: the current goal's row (expandable to its dates, usage and
// the project's latest activity) and the earlier goals, each expandable to its dates and
// usage; or, without a current goal, the sentence and the project's latest goals.

#include "agents/goal_resolution.h"
#include "models/tmux_models.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <optional>
#include <utility>

namespace qm {

inline const QString noActiveGoalText =
    QStringLiteral("No active Codex or Claude goal is available for this focus yet.");
inline const QString noActiveGoalHelp =
    QStringLiteral("Goals appear here when Codex or Claude exposes an active goal for the focused session.");

// One line of the activity under the expanded current goal.
struct GoalActivityRow {
    QString id;
    QString iconName;
    ThemeColor tint;
    QString title;
    std::optional<QString> detail;
    // The detail in the agent's colour; text3 without one.
    std::optional<AgentSessionSource> detailAgent;
    std::optional<Date> sortDate;
    std::optional<QString> timeLabel;
    bool operator==(const GoalActivityRow &) const = default;
};

// What the activity list reads of the store.
struct GoalActivityInputs {
    QList<ToolCallTimelineEntry> toolCalls; // newest first
    QList<AgentTodoItem> todoItems;
    QList<GitStatusEntry> gitStatusEntries;
    std::optional<Date> tmuxLastUpdatedAt;
};

// The 3 latest tool calls, 2 open todo items and 2 changed files: dated rows first,
// newest first; undated ones by title in the localized standard order; the first `limit`.
QList<GoalActivityRow> goalActivityRows(const GoalActivityInputs &inputs, qsizetype limit,
                                        const QLocale &locale = QLocale());

struct GoalRowModel {
    QString expansionID;
    bool isExpanded = false;
    bool isPrimary = false;
    QString text;
    ThemeColor tint;
    // "Goal", "Paused", "Done", ...
    QString badge;
    // "12.3k · 1m".
    std::optional<QString> usage;
    // The completion (else update) time.
    std::optional<QString> time;
    // Shown while expanded.
    QList<std::pair<QString, QString>> metadata;
    bool operator==(const GoalRowModel &) const = default;
};

struct GoalCardModel {
    // "No active goal" or the current goal's status title.
    QString subtitle;
    QString helpText;
    std::optional<GoalRowModel> current;
    // Only while the current goal's row is expanded.
    QList<GoalActivityRow> activity;
    // The recent past goals, or without a current goal the project's first four.
    QList<GoalRowModel> history;
    bool operator==(const GoalCardModel &) const = default;
};

GoalCardModel goalCardModel(const GoalResolution &resolution, const GoalActivityInputs &activity,
                            const QSet<QString> &expandedRows, Date now, const QLocale &locale = QLocale());

} // namespace qm
