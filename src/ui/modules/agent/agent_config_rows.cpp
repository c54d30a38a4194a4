/*
 * Turns each kind of configuration entry into a line of cells, choosing what stands at either end,
 * the fonts and the colours. The line functions build on the two cell factories and mark one cell
 * per line as the one to be cut. The painter draws the finished lines, and accessibleText reads
 * the same cells, so what is drawn as text is also what is read out.
 */
#include "ui/modules/agent/agent_config_rows.h"

#include "ui/modules/agent/agent_config_model.h"

#include <QtCore/QStringList>

namespace qm {

namespace {

using Role = ThemeColorRole;

} // namespace

ConfigRowCell ConfigRowCell::text(const QString &value, const SidebarFontStyle &font, ThemeColor color, bool elides)
{
    return {Kind::text, value, font, color, elides};
}

// The name travels in `value` and the size in the font, where the painter reads it. A symbol does
// not give way when room is short.
ConfigRowCell ConfigRowCell::symbol(const QString &name, double size, ThemeColor color)
{
    return {Kind::symbol, name, SidebarFontStyle::fixed(size), color, false};
}

// Joins the texts from the leading to the trailing end and skips symbols, whose value is an icon
// name. A hook line with "PreToolUse", "Bash" and "fmt.sh" reads "PreToolUse, Bash, fmt.sh".
QString ConfigRowLine::accessibleText() const
{
    QStringList parts;
    const auto add = [&parts](const ConfigRowCell &cell) {
        if (cell.kind == ConfigRowCell::Kind::text)
            parts.append(cell.value);
    };
    for (const ConfigRowCell &cell : leading)
        add(cell);
    if (main)
        add(*main);
    for (const ConfigRowCell &cell : trailing)
        add(cell);
    return parts.join(QStringLiteral(", "));
}

// The value may be cut while the label stays whole. With no main text, the value stands at the
// trailing end.
ConfigRowLine configDetailLine(const AgentConfigDetailEntry &entry)
{
    return {{ConfigRowCell::text(entry.label, SidebarFontStyle::mono(9, QFont::Medium), {Role::text2})},
            std::nullopt,
            {ConfigRowCell::text(entry.value, SidebarFontStyle::mono(9), {Role::text1, 0.85}, true)}};
}

ConfigRowLine pluginLine(const AgentMCPServerEntry &entry)
{
    ConfigRowLine line{{ConfigRowCell::symbol(QStringLiteral("puzzlepiece.fill"), 9, {Role::text3})},
                       ConfigRowCell::text(entry.name, SidebarFontStyle::mono(10), {Role::text1, 0.85}, true),
                       {}};
    // The mark appears under the same condition that makes a click open the README.
    if (entry.readmePath)
        line.trailing.append(ConfigRowCell::symbol(QStringLiteral("doc.richtext"), 8, {Role::text3}));
    return line;
}

// The name gives way when room is short, so the source behind it stays readable.
ConfigRowLine mcpServerLine(const AgentMCPServerEntry &entry)
{
    return {{ConfigRowCell::symbol(QStringLiteral("server.rack"), 9, {Role::text3})},
            ConfigRowCell::text(entry.name, SidebarFontStyle::mono(10), {Role::text1, 0.85}, true),
            {ConfigRowCell::text(entry.source, SidebarFontStyle::mono(8), {Role::text3})}};
}

// Shows the last path component of the command, at the trailing end, and cuts it if needed; the
// event and the matcher keep their widths.
ConfigRowLine hookLine(const AgentHookEntry &entry)
{
    ConfigRowLine line{{ConfigRowCell::text(entry.event, SidebarFontStyle::mono(9, QFont::Medium), {Role::green, 0.8})},
                       std::nullopt,
                       {ConfigRowCell::text(hookCommandDisplayText(entry.command), SidebarFontStyle::mono(9),
                                            {Role::text2}, true)}};
    // Follows the event at the leading end. A hook without a matcher gets no cell, so no spacing
    // is spent on it.
    if (entry.matcher)
        line.leading.append(ConfigRowCell::text(*entry.matcher, SidebarFontStyle::mono(8), {Role::text3}));
    return line;
}

// The mark tells deny from allow by both shape and colour, and the rule's text is the part that
// may be cut.
ConfigRowLine permissionLine(const AgentPermissionEntry &entry)
{
    const ConfigRowCell mark = entry.isDeny
                                   ? ConfigRowCell::symbol(QStringLiteral("xmark.circle.fill"), 9, {Role::red})
                                   : ConfigRowCell::symbol(QStringLiteral("checkmark.circle.fill"), 9, {Role::green, 0.7});
    // Exactly "project" is picked out in green; other sources keep the muted colour.
    const ThemeColor source = entry.source == QLatin1StringView("project") ? ThemeColor{Role::green, 0.7}
                                                                           : ThemeColor{Role::text3};
    return {{mark},
            ConfigRowCell::text(entry.rule, SidebarFontStyle::mono(9), {Role::text1, 0.8}, true),
            {ConfigRowCell::text(entry.source, SidebarFontStyle::mono(8), source)}};
}

} // namespace qm
