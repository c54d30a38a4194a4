/*
 * Selects, orders and labels the rows of a project list. The selections return pointers into the
 * caller's list instead of copies, so that list must outlive the rows and not be changed
 * meanwhile. A row is visible when its path is not hidden and it passes the filter; the hidden and
 * non-hidden selections split the same list without overlap. The text functions work from counts
 * and flags alone, which the caller has to take from matching selections.
 */
#include "history/global_project_list.h"

#include "base/localized_compare.h"
#include "base/sidebar_display_texts.h"
#include "base/standardized_path.h"

#include <algorithm>

namespace qm {

namespace {

template <typename Keep>
GlobalProjectRows rowsWhere(const QList<GlobalProjectActivitySummary> &projects, Keep keep)
{
    GlobalProjectRows rows;
    // The loop variable must stay a reference: the address of a copy would dangle once the loop
    // moves on. Rows keep the order of the input.
    for (const GlobalProjectActivitySummary &project : projects) {
        if (keep(project))
            rows.append(&project);
    }
    return rows;
}

void sortByName(GlobalProjectRows &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const auto *a, const auto *b) {
        return localizedStandardLess(a->projectName, b->projectName);
    });
}

} // namespace

bool isGlobalProjectHidden(const GlobalProjectActivitySummary &project, const QSet<QString> &hiddenPaths)
{
    // Only the project's path is standardised here, so `hiddenPaths` must already hold
    // standardised paths. Testing for an empty set first spares that work for each row when
    // nothing is hidden.
    return !hiddenPaths.isEmpty() && hiddenPaths.contains(standardizedPath(project.projectPath));
}

bool passesGlobalProjectFilter(const GlobalProjectActivitySummary &project, GlobalProjectFilterMode filter)
{
    switch (filter) {
    case GlobalProjectFilterMode::all: return true;
    case GlobalProjectFilterMode::dirtyOnly: return project.dirtyFileCount >= 1;
    // Uncommitted files alone make a project active, so whatever passes dirtyOnly passes
    // activeOnly as well.
    case GlobalProjectFilterMode::activeOnly:
        return project.commitsToday > 0 || project.focusSecondsToday > 0 || project.dirtyFileCount >= 1;
    }
    return true;
}

GlobalProjectRows nonHiddenGlobalProjectActivities(const QList<GlobalProjectActivitySummary> &projects,
                                                   const QSet<QString> &hiddenPaths)
{
    return rowsWhere(projects, [&](const auto &project) { return !isGlobalProjectHidden(project, hiddenPaths); });
}

GlobalProjectRows visibleGlobalProjectActivities(const QList<GlobalProjectActivitySummary> &projects,
                                                 const QSet<QString> &hiddenPaths, GlobalProjectFilterMode filter)
{
    return rowsWhere(projects, [&](const auto &project) {
        return !isGlobalProjectHidden(project, hiddenPaths) && passesGlobalProjectFilter(project, filter);
    });
}

GlobalProjectRows hiddenGlobalProjectActivities(const QList<GlobalProjectActivitySummary> &projects,
                                                const QSet<QString> &hiddenPaths)
{
    return rowsWhere(projects, [&](const auto &project) { return isGlobalProjectHidden(project, hiddenPaths); });
}

Date latestProjectActivityDate(const GlobalProjectActivitySummary &project)
{
    // Takes the first commit as the newest, so recentCommits must be ordered newest first. The
    // distant past stands in for a missing commit or focus time, which puts a project with neither
    // behind those with a date.
    const Date commit = project.recentCommits.isEmpty() ? Date::distantPast() : project.recentCommits.first().authoredAt;
    return std::max(commit, project.lastFocusedAt.value_or(Date::distantPast()));
}

GlobalProjectRows sortedGlobalProjectActivities(GlobalProjectRows rows, GlobalProjectSortMode sort,
                                                GlobalProjectFilterMode filter)
{
    // Holds the latest date beside the row so that it is worked out once per row, not in every
    // comparison.
    struct Keyed {
        const GlobalProjectActivitySummary *project;
        Date latest;
    };
    QList<Keyed> keyed;
    keyed.reserve(rows.size());
    for (const GlobalProjectActivitySummary *project : rows)
        keyed.append({project, latestProjectActivityDate(*project)});

    // -1: a first, 1: b first, 0: this key does not tell them apart.
    const auto larger = [](auto a, auto b) { return a > b ? -1 : (a < b ? 1 : 0); };
    // Keys are tried in turn until one differs, ending with the name; rows equal in all of them
    // keep their order.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        const GlobalProjectActivitySummary &p = *a.project;
        const GlobalProjectActivitySummary &q = *b.project;
        // Under this filter the dirty count outranks the chosen sort: 5 dirty files with 1 commit
        // come before 2 dirty files with 9 commits, even when sorting by commits.
        if (filter == GlobalProjectFilterMode::dirtyOnly) {
            if (const int order = larger(p.dirtyFileCount, q.dirtyFileCount))
                return order < 0;
        }
        int order = 0;
        switch (sort) {
        case GlobalProjectSortMode::recentActivity:
            // Activity and commit count back each other up: whichever is not the chosen key breaks
            // its ties.
            order = larger(a.latest, b.latest);
            if (!order)
                order = larger(p.commitsToday, q.commitsToday);
            break;
        case GlobalProjectSortMode::commits:
            order = larger(p.commitsToday, q.commitsToday);
            if (!order)
                order = larger(a.latest, b.latest);
            break;
        case GlobalProjectSortMode::focus:
            order = larger(p.focusSecondsToday, q.focusSecondsToday);
            if (!order)
                order = larger(a.latest, b.latest);
            break;
        }
        if (order)
            return order < 0;
        return localizedStandardLess(p.projectName, q.projectName);
    });
    // `keyed` has one entry per row, so the sorted pointers can overwrite `rows` in place.
    for (qsizetype index = 0; index < keyed.size(); ++index)
        rows[index] = keyed[index].project;
    return rows;
}

GlobalProjectRows projectVisibilityEditorRows(const QList<GlobalProjectActivitySummary> &projects,
                                              const QSet<QString> &hiddenPaths, bool hidden)
{
    // The editor takes no sort mode or filter: either half of the list comes back whole and in
    // name order.
    GlobalProjectRows rows = hidden ? hiddenGlobalProjectActivities(projects, hiddenPaths)
                                    : nonHiddenGlobalProjectActivities(projects, hiddenPaths);
    sortByName(rows);
    return rows;
}

std::optional<QString> globalProjectActivitySubtitle(qsizetype allCount, qsizetype visibleCount, bool anyHidden)
{
    if (allCount == 0)
        return std::nullopt;
    // With 10 projects of which 7 are visible, this reads "7 of 10 projects". If nothing is hidden
    // the total is left out, even when a filter shortened the list.
    if (anyHidden)
        return QStringLiteral("%1 of %2 projects").arg(visibleCount).arg(allCount);
    return QStringLiteral("%1 projects").arg(visibleCount);
}

QString emptyGlobalProjectListText(GlobalProjectFilterMode filter)
{
    switch (filter) {
    // This filter passes every row, so an empty list can only come from hiding, provided the
    // caller has projects at all.
    case GlobalProjectFilterMode::all: return QStringLiteral("All projects are hidden.");
    case GlobalProjectFilterMode::dirtyOnly: return QStringLiteral("No projects with uncommitted work.");
    case GlobalProjectFilterMode::activeOnly: return QStringLiteral("No active projects in this range.");
    }
    return {};
}

std::optional<QString> quietGlobalProjectsText(GlobalProjectFilterMode filter, qsizetype nonHiddenCount,
                                               qsizetype visibleCount)
{
    // What the filter left out of the non-hidden rows: 12 non-hidden and 9 visible leave 3 quiet
    // ones. The other filters give no text, because a row dropped by dirtyOnly may still have
    // commits or focus time and is not quiet.
    const qsizetype quiet = nonHiddenCount - visibleCount;
    if (filter != GlobalProjectFilterMode::activeOnly || quiet <= 0)
        return std::nullopt;
    return QStringLiteral("+ ") + countedNoun(quiet, QStringLiteral("quiet project"));
}

} // namespace qm
