// The dashboard beside the project context: tasks, recent activity, the activity
// timeline and the four status tiles. Nothing here is persisted.

#include "store/sidebar_store.h"

#include "store/dashboard_state.h"
#include "store/status_texts.h"
#include "store/tmux_project_state.h"

namespace qm {

// The list is built on the first call and shared by later ones, so its random ids stay the same
// for the whole process. The texts are fixed; refreshStatuses puts computed tiles in their place
// once the signatures differ.
const QList<StatusItem> &SidebarStore::defaultStatuses()
{
    static const QList<StatusItem> statuses{
        {QUuid::createUuid(), QStringLiteral("Tasks"), QStringLiteral("3 open"), QStringLiteral("list.bullet.rectangle"),
         StatusLevel::neutral},
        {QUuid::createUuid(), QStringLiteral("Sync"), QStringLiteral("7m ago"), QStringLiteral("icloud.fill"),
         StatusLevel::good},
        {QUuid::createUuid(), QStringLiteral("Context"), QStringLiteral("Notes ready"), QStringLiteral("text.bubble.fill"),
         StatusLevel::good},
    };
    return statuses;
}

const QList<TaskItem> &SidebarStore::defaultTasks()
{
    static const QList<TaskItem> tasks{
        {QUuid::createUuid(), QStringLiteral("Ship sidebar prototype"), false, QStringLiteral("Today"), TaskPriority::high},
        {QUuid::createUuid(), QStringLiteral("Review build logs"), false, QStringLiteral("Today"), TaskPriority::medium},
        {QUuid::createUuid(), QStringLiteral("Send daily update"), true, QStringLiteral("Done"), TaskPriority::low},
    };
    return tasks;
}

const QList<ActivityItem> &SidebarStore::defaultActivity()
{
    static const QList<ActivityItem> activity{
        {QUuid::createUuid(), QStringLiteral("Build"), QStringLiteral("Latest compile passed"), QStringLiteral("hammer.fill")},
        {QUuid::createUuid(), QStringLiteral("Reminder"), QStringLiteral("Standup in 18 minutes"), QStringLiteral("bell.fill")},
        {QUuid::createUuid(), QStringLiteral("Planning"), QStringLiteral("2 blockers captured"), QStringLiteral("flag.fill")},
    };
    return activity;
}

const QList<TimelineEvent> &SidebarStore::defaultTimelineEvents()
{
    // The date is taken once, at the first call, and later calls return the same event with that
    // time.
    static const QList<TimelineEvent> events{
        {QUuid::createUuid(), QStringLiteral("Sidebar started"), QStringLiteral("Monitoring tmux context"),
         QStringLiteral("sidebar.right"), Date::now()},
    };
    return events;
}

qsizetype SidebarStore::openTaskCount() const
{
    return std::count_if(dashboard().tasks.cbegin(), dashboard().tasks.cend(),
                         [](const TaskItem &task) { return !task.isCompleted; });
}

qsizetype SidebarStore::completedTaskCount() const
{
    // Derived from the open count, so the two always add up to the list size: the default tasks
    // give 3 - 2 = 1.
    return dashboard().tasks.size() - openTaskCount();
}

QString SidebarStore::completionText() const
{
    // The default tasks give "1/3 complete" and an empty list "0/0 complete"; nothing is divided,
    // so having no tasks needs no special case.
    return QString::number(completedTaskCount()) + u'/' + QString::number(dashboard().tasks.size())
        + QStringLiteral(" complete");
}

void SidebarStore::appendTimeline(const QString &title, const QString &detail, const QString &iconName)
{
    const Operation operation(*this);
    const TimelineEvent event{QUuid::createUuid(), title, detail, iconName, now()};
    // Newest first, so the cut below drops the oldest events. The size test guards first(), which
    // must not be asked for more elements than the list holds.
    modify<Field::TimelineEvents>([&](QList<TimelineEvent> &events) { events.prepend(event); });
    if (dashboard().timelineEvents.size() > timelineEventLimit)
        assign<Field::TimelineEvents>(dashboard().timelineEvents.first(timelineEventLimit));
}

void SidebarStore::toggleTask(const QUuid &id)
{
    const Operation operation(*this);
    const auto found = std::find_if(dashboard().tasks.cbegin(), dashboard().tasks.cend(),
                                    [&](const TaskItem &task) { return task.id == id; });
    // An unknown id changes nothing, and the tiles are not rebuilt either.
    if (found == dashboard().tasks.cend())
        return;
    // The edit below can detach the list's shared data and leave the iterator on the old copy. The
    // position stays right because only a flag changes, not the order.
    const qsizetype index = found - dashboard().tasks.cbegin();
    modify<Field::Tasks>([&](QList<TaskItem> &tasks) { tasks[index].isCompleted = !tasks[index].isCompleted; });
    const TaskItem &task = dashboard().tasks[index];
    // Only the step to completed is recorded: reopening a task adds no entry and leaves the
    // earlier one in place.
    if (task.isCompleted) {
        const QString title = task.title;
        modify<Field::RecentActivity>([&](QList<ActivityItem> &activity) {
            activity.prepend({QUuid::createUuid(), QStringLiteral("Completed task"), title,
                              QStringLiteral("checkmark.circle.fill")});
        });
        appendTimeline(QStringLiteral("Task completed"), title, QStringLiteral("checkmark.circle.fill"));
    }
    // Taking the smaller of size and limit keeps first() within the list. A reopened task added
    // nothing, so a list within the limit is written back as it was.
    assign<Field::RecentActivity>(dashboard().recentActivity.first(qMin(dashboard().recentActivity.size(), recentActivityLimit)));
    refreshStatuses();
}

void SidebarStore::addTaskFromPendingTitle()
{
    const Operation operation(*this);
    // Trimmed before the test, so a title of spaces alone adds no task, and the pending text then
    // stays as typed.
    const QString title = dashboard().pendingTaskTitle.trimmed();
    if (title.isEmpty())
        return;
    modify<Field::Tasks>([&](QList<TaskItem> &tasks) {
        tasks.prepend({QUuid::createUuid(), title, false, QStringLiteral("Today"), TaskPriority::medium});
    });
    modify<Field::RecentActivity>([&](QList<ActivityItem> &activity) {
        activity.prepend({QUuid::createUuid(), QStringLiteral("Added task"), title, QStringLiteral("plus.circle.fill")});
    });
    appendTimeline(QStringLiteral("Task added"), title, QStringLiteral("plus.circle.fill"));
    assign<Field::RecentActivity>(dashboard().recentActivity.first(qMin(dashboard().recentActivity.size(), recentActivityLimit)));
    assign<Field::PendingTaskTitle>(QString());
    // Comes after the new task is in the list, since the tiles take their open count from there.
    refreshStatuses();
}

void SidebarStore::refreshStatuses()
{
    const Operation operation(*this);
    QList<StatusItem> tiles = buildStatusTiles({openTaskCount(), relativeSyncText(), dashboard().quickNote,
                                                tmuxProject().tmuxFocusedPane, tmuxProject().tmuxGitRootPath.has_value()});
    // Fresh ids alone must not redraw the dashboard.
    if (!haveSameStatusSignatures(dashboard().statuses, tiles))
        assign<Field::Statuses>(std::move(tiles));
}

QString SidebarStore::relativeSyncText() const
{
    // The qm:: prefix is needed: inside the class the plain name finds this member, which takes no
    // arguments and hides the free function.
    return qm::relativeSyncText(dashboard().lastSyncDate, now());
}

} // namespace qm
