#pragma once

// What the Next Actions and Command Staging cards show of the current project's lists:
// their subtitles, how many rows they draw, when their add buttons work and the texts
// of a staged item's header.

#include "models/command_staging_models.h"
#include "models/project_checklist_models.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

namespace WritableLists {

// Only the newest rows are drawn; the subtitles count the whole lists.
inline constexpr qsizetype shownNextActions = 10;
inline constexpr qsizetype shownStagedItems = 8;

inline const QString nextActionPlaceholder = QStringLiteral("Add next action");
inline const QString nextActionsEmptyText =
    QStringLiteral("Capture project-scoped next actions and mark them complete as the work moves.");
inline const QString stagingTitlePlaceholder = QStringLiteral("Title");
inline const QString stagingEmptyText = QStringLiteral("Stage reusable commands, patches, SQL, and notes per project.");

// "3 open": the items not done, of the whole list; none for an empty list.
std::optional<QString> nextActionsSubtitle(const QList<ProjectChecklistItem> &items);
// "9 items" (also "1 items"); none for an empty list.
std::optional<QString> commandStagingSubtitle(const QList<CommandStagingItem> &items);

// A draft is worth adding once it holds more than white space and line breaks.
bool canAdd(const QString &draft);

// The badge of a staged item: its kind's title in upper case ("SQL", "PATCH").
QString stagedItemBadge(CommandStagingItemKind kind);

} // namespace WritableLists

} // namespace qm
