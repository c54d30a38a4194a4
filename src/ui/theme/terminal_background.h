#pragma once

#include "ui/theme/hex_color.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// Where the terminals' configuration files are looked for.
struct TerminalConfigLocations {
    QString home;       // for "~/" in include paths
    QString configHome; // $XDG_CONFIG_HOME, else ~/.config
    // Ghostty themes named in its configuration are looked for in
    // <configHome>/ghostty/themes first, then in these folders.
    QStringList ghosttySystemThemeFolders;

    static TerminalConfigLocations standard();
};

// The terminal's background colour: the first that Ghostty, kitty, Alacritty and foot
// give, in this order, whichever terminal the user actually runs. Every failure (no
// file, no key, a colour name) falls through to the next terminal.
std::optional<RgbComponents> readTerminalBackground(const TerminalConfigLocations &locations);

// Ghostty: a theme named by a "theme" line wins (its file's background), else the first
// "background" line decides, present or not.
std::optional<RgbComponents> readGhosttyBackground(const TerminalConfigLocations &locations);
std::optional<RgbComponents> readGhosttyThemeBackground(const QString &name, const TerminalConfigLocations &locations);
// kitty.conf and foot.ini: the last "background" in file order, includes read in place.
std::optional<RgbComponents> readKittyBackground(const TerminalConfigLocations &locations);
std::optional<RgbComponents> readFootBackground(const TerminalConfigLocations &locations);
// alacritty.toml: [colors.primary] background; imports are read first, so the main
// file overrides them. "0x" reads as "#".
std::optional<RgbComponents> readAlacrittyBackground(const TerminalConfigLocations &locations);

// Lines of a terminal configuration: split at every kind of line break, trimmed of
// spaces and tabs, empty lines dropped.
QStringList terminalConfigLines(QStringView text);

// The text of a configuration file: a regular file of at most 1 MiB in UTF-8. Pipes,
// devices and huge files are never read, so a hostile path cannot stall the caller.
std::optional<QString> readTerminalConfigFile(const QString &path);

// The file that a theme name or include names: a plain name (no "/", not "." or "..")
// inside `folder`, an absolute path, or "~/" under `home`. Anything else names no file.
std::optional<QString> terminalConfigReference(const QString &reference, const QString &folder, const QString &home);

} // namespace qm
