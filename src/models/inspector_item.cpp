/*
 * Takes the title and search key from the item's variant, whose sole alternative is ToolCall.
 */
#include "models/inspector_item.h"

namespace qm {

QString InspectorItem::title() const
{
    return std::get<ToolCall>(value).entry.toolName;
}

QString InspectorItem::searchResetKey() const
{
    return QStringLiteral("tool|") + std::get<ToolCall>(value).entry.id();
}

} // namespace qm
