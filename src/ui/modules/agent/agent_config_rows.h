#pragma once

// The Agent Config card's rows as lines of cells: what stands at the leading end, the
// main text and what stands at the trailing end, each with its font and colour. One
// cell of a line may be cut in the middle when the line runs out of room.

#include "models/agent_context_models.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct ConfigRowCell {
    enum class Kind { text, symbol };

    Kind kind = Kind::text;
    // The text, or the symbol's name.
    QString value;
    // For a symbol, its size and weight.
    SidebarFontStyle font;
    ThemeColor color;
    // Takes the room that is left and is cut in the middle.
    bool elides = false;

    static ConfigRowCell text(const QString &value, const SidebarFontStyle &font, ThemeColor color, bool elides = false);
    static ConfigRowCell symbol(const QString &name, double size, ThemeColor color);
    bool operator==(const ConfigRowCell &) const = default;
};

struct ConfigRowLine {
    QList<ConfigRowCell> leading;
    std::optional<ConfigRowCell> main;
    QList<ConfigRowCell> trailing;

    // The texts of the line, for its accessible name.
    QString accessibleText() const;
    bool operator==(const ConfigRowLine &) const = default;
};

ConfigRowLine configDetailLine(const AgentConfigDetailEntry &entry);
ConfigRowLine pluginLine(const AgentMCPServerEntry &entry);
ConfigRowLine mcpServerLine(const AgentMCPServerEntry &entry);
ConfigRowLine hookLine(const AgentHookEntry &entry);
ConfigRowLine permissionLine(const AgentPermissionEntry &entry);

} // namespace qm
