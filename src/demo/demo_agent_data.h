#pragma once

// Demo mode's agent data (sessions, goals, tool calls, todos, skills, configuration),
// writable modules (the Agent Brief with its audit log, next actions, staged commands)
// and overview cards. The same in every data set except for the paths built from the
// focused project and the texts that name its pane.

#include "base/date.h"
#include "demo/sidebar_demo_mode_backup.h"
#include "models/sidebar_demo_mode.h"

namespace qm {

struct DemoAgentData {
    QList<AgentSkillEntry> skills;
    AgentTranscriptSummary claudeSummary;
    AgentTranscriptSummary codexSummary;
    AgentTranscriptSummary openCodeSummary;
    QList<ToolCallTimelineEntry> toolCalls;
    QList<AgentTodoItem> todos;
    AgentCLIConfig config;
};

struct DemoOverviewCards {
    QList<TaskItem> tasks;
    QList<ActivityItem> recentActivity;
    QString quickNote;
    Date lastSyncDate;
};

// No random values: the same `now` and path give equal data.
DemoAgentData demoAgentData(Date now, const QString &projectPath);
// The Agent Brief keeps one fixed id in every data set; the next actions and staged
// commands get new ids.
SidebarDemoModeWritableModules demoWritableModules(Date now, const QString &projectPath);
DemoOverviewCards demoOverviewCards(Date now, SidebarDemoModeScenario scenario);

// 00000000-0000-0000-0000-000000000101.
QUuid demoAgentBriefID();
const QString &demoAgentBriefContent();

} // namespace qm
