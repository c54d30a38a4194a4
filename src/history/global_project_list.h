#pragma once

// Which project rows the Git Activity card lists and in what order, from the store's
// rows, the hidden paths and the card's filter and sort choices; and the texts that
// say what the list leaves out. The lists point into the rows they were made from and
// are made again whenever those change.

#include "models/global_project_activity_summary.h"
#include "models/global_project_choices.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <optional>

namespace qm {

using GlobalProjectRows = QList<const GlobalProjectActivitySummary *>;

// Hidden when the standardised path is in `hiddenPaths` (exactly: no case folding,
// no symlinks).
bool isGlobalProjectHidden(const GlobalProjectActivitySummary &project, const QSet<QString> &hiddenPaths);
// all: every row; dirtyOnly: dirty files; activeOnly: commits, focus time or dirty files.
bool passesGlobalProjectFilter(const GlobalProjectActivitySummary &project, GlobalProjectFilterMode filter);

// In store order.
GlobalProjectRows nonHiddenGlobalProjectActivities(const QList<GlobalProjectActivitySummary> &projects,
                                                   const QSet<QString> &hiddenPaths);
GlobalProjectRows visibleGlobalProjectActivities(const QList<GlobalProjectActivitySummary> &projects,
                                                 const QSet<QString> &hiddenPaths, GlobalProjectFilterMode filter);
GlobalProjectRows hiddenGlobalProjectActivities(const QList<GlobalProjectActivitySummary> &projects,
                                                const QSet<QString> &hiddenPaths);

// The later of the newest recent commit and the last focus; the distant past without
// either.
Date latestProjectActivityDate(const GlobalProjectActivitySummary &project);

// The display order: under the Dirty filter more dirty files first; then by the sort
// mode (latest activity, commits or focus time, each with the other date or count as a
// tie-break); then by name in the localized standard order. A stable sort: rows no rule
// tells apart keep their order.
GlobalProjectRows sortedGlobalProjectActivities(GlobalProjectRows rows, GlobalProjectSortMode sort,
                                                GlobalProjectFilterMode filter);

// The rows of one section of the visibility editor (the filter does not apply), by
// name in the localized standard order.
GlobalProjectRows projectVisibilityEditorRows(const QList<GlobalProjectActivitySummary> &projects,
                                              const QSet<QString> &hiddenPaths, bool hidden);

// The card's subtitle: none without rows; "3 of 4 projects" while some are hidden;
// else "3 projects".
std::optional<QString> globalProjectActivitySubtitle(qsizetype allCount, qsizetype visibleCount, bool anyHidden);
// What the list says when the filter leaves no row.
QString emptyGlobalProjectListText(GlobalProjectFilterMode filter);
// Under the Active filter, "+ 2 quiet projects" for the rows it leaves out; else none.
std::optional<QString> quietGlobalProjectsText(GlobalProjectFilterMode filter, qsizetype nonHiddenCount,
                                               qsizetype visibleCount);

} // namespace qm
