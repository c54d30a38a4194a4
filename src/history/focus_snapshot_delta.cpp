/*
 * Works out what changed between two snapshots of a project and hands the result to a record.
 * between() fills a delta through FocusHistoryStore's diffs, passing a limit for each list; a
 * moveInto() then empties that delta into its target. Both overloads go through one template, so
 * the two record types get their shared counts and lists in the same way.
 */
#include "history/focus_snapshot_delta.h"

#include "history/focus_history_store.h"
#include "models/focus_activity_deltas.h"
#include "models/history_timeline_entry.h"

namespace qm {

namespace {

// `name` is a pointer to a data member, so one template serves tools and git files alike. Order
// and repeats are kept.
template <typename Activity, typename Name>
QStringList namesOf(const QList<Activity> &activities, Name name)
{
    QStringList names;
    names.reserve(activities.size());
    for (const Activity &activity : activities)
        names.append(activity.*name);
    return names;
}

// The lists and counts that the since-last-focus records and the timeline entries share.
template <typename Record>
void moveShared(FocusSnapshotDelta &delta, Record &record)
{
    // Sizes are read before the moves below, which give the lists away. They count what the
    // limited lists hold, not everything that changed.
    record.toolCallDelta = delta.toolActivities.size();
    record.agentTodoDelta = delta.todoHighlights.size();
    record.gitStatusDelta = delta.gitActivities.size();
    record.commitDelta = delta.commitActivities.size();
    // Starts and stops add up: two started and one stopped give 3.
    record.processChangeDelta = delta.processStarted.size() + delta.processStopped.size();
    record.toolActivities = std::move(delta.toolActivities);
    record.gitActivities = std::move(delta.gitActivities);
    record.commitActivities = std::move(delta.commitActivities);
    record.processStarted = std::move(delta.processStarted);
    record.processStopped = std::move(delta.processStopped);
    record.todoHighlights = std::move(delta.todoHighlights);
    record.toolHighlights = std::move(delta.toolHighlights);
    record.gitHighlights = std::move(delta.gitHighlights);
}

} // namespace

FocusSnapshotDelta FocusSnapshotDelta::between(const FocusSnapshot &current, const FocusSnapshot &baseline)
{
    FocusSnapshotDelta d;
    d.toolActivities = FocusHistoryStore::toolActivityDiff(current.toolActivities, baseline.toolActivities, toolLimit);
    d.gitActivities = FocusHistoryStore::gitActivityDiff(current.gitActivities, baseline.gitActivities, fileLimit);
    d.commitActivities =
        FocusHistoryStore::commitActivityDiff(current.commitActivities, baseline.commitActivities, commitLimit);
    d.processStarted =
        FocusHistoryStore::processActivityDiff(current.processActivities, baseline.processActivities, processLimit);
    // The same diff with its arguments swapped: what the baseline has and the current state lacks
    // has stopped.
    d.processStopped =
        FocusHistoryStore::processActivityDiff(baseline.processActivities, current.processActivities, processLimit);
    d.goalActivities = FocusHistoryStore::goalActivityDiff(current.goalActivities, baseline.goalActivities, goalLimit);
    d.todoHighlights =
        FocusHistoryStore::highlightValues(current.openTodoTitles, baseline.openTodoTitles, {}, highlightLimit);
    // Takes names from the tool list diffed above, so it must come after it; the git highlights
    // depend on their list likewise.
    d.toolHighlights = FocusHistoryStore::highlightValues(current.recentToolNames, baseline.recentToolNames,
                                                          namesOf(d.toolActivities, &FocusToolActivity::toolName),
                                                          highlightLimit);
    d.gitHighlights = FocusHistoryStore::highlightValues(current.changedGitFiles, baseline.changedGitFiles,
                                                         namesOf(d.gitActivities, &FocusGitActivity::fileName),
                                                         highlightLimit);
    return d;
}

// Callable only on an rvalue, as the delta is spent afterwards. Goals stay behind.
void FocusSnapshotDelta::moveInto(FocusActivityDeltas &record) &&
{
    moveShared(*this, record);
}

void FocusSnapshotDelta::moveInto(HistoryTimelineEntry &entry) &&
{
    moveShared(*this, entry);
    // moveShared() leaves the goals alone, so they are still whole to be counted here, before
    // their own move.
    entry.goalDelta = goalActivities.size();
    entry.goalActivities = std::move(goalActivities);
}

} // namespace qm
