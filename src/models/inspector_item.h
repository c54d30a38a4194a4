#pragma once

#include "models/agent_context_models.h"

#include <QtCore/QString>
#include <variant>

namespace qm {

// What the panel's inspector overlay shows: one tool call.
struct InspectorItem {
    struct ToolCall {
        ToolCallTimelineEntry entry;
        bool operator==(const ToolCall &) const = default;
    };

    std::variant<ToolCall> value;

    static InspectorItem toolCall(const ToolCallTimelineEntry &entry) { return {ToolCall{entry}}; }

    // The header's title: the tool's name.
    QString title() const;
    // "tool|<call id>": two items with the same key are the same item as far as the
    // inspector's search text goes.
    QString searchResetKey() const;

    bool operator==(const InspectorItem &) const = default;
};

} // namespace qm
