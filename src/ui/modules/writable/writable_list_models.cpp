/*
 * Stateless helpers that derive the cards' texts and the add buttons' state from the lists and
 * drafts passed in, so a caller has to ask again after each change.
 */
#include "ui/modules/writable/writable_list_models.h"

#include <algorithm>

namespace qm::WritableLists {

std::optional<QString> nextActionsSubtitle(const QList<ProjectChecklistItem> &items)
{
    if (items.isEmpty())
        return std::nullopt;
    // Five items with two completed give "3 open"; a list with everything completed gives "0
    // open", not an absent subtitle.
    const auto open = std::count_if(items.begin(), items.end(), [](const auto &item) { return !item.isCompleted; });
    return QString::number(open) + QStringLiteral(" open");
}

std::optional<QString> commandStagingSubtitle(const QList<CommandStagingItem> &items)
{
    if (items.isEmpty())
        return std::nullopt;
    return QString::number(items.size()) + QStringLiteral(" items");
}

bool canAdd(const QString &draft)
{
    return !draft.trimmed().isEmpty();
}

QString stagedItemBadge(CommandStagingItemKind kind)
{
    return title(kind).toUpper();
}

} // namespace qm::WritableLists
