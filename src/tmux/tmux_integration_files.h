#pragma once

// The files the managed tmux integration writes: the configuration that registers the
// focus hooks, the hook script they run, and the block in `~/.tmux.conf` that sources
// the configuration. Install writes these texts byte for byte; detection and removal
// recognise the block by its markers.

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm::TmuxIntegrationFiles {

inline constexpr QStringView managedBeginMarker = u"# BEGIN quillmarsh";
inline constexpr QStringView managedEndMarker = u"# END quillmarsh";
// An older install wrote its hooks straight into `~/.tmux.conf` between these; we only
// detect and remove that block.
inline constexpr QStringView legacyBeginMarker = u"# BEGIN quillmarsh-hooks";
inline constexpr QStringView legacyEndMarker = u"# END quillmarsh-hooks";

// The three hooked events, in the order the configuration registers them.
inline constexpr QStringView hookedEvents[] = {u"client-focus-in", u"after-select-pane", u"after-select-window"};

// Texts without a line feed after their last line.
QString integrationConfigurationText();
QString hookScriptText();
QString managedBlockText();

// `~`, `~/.tmux.conf` and the files in `~/.quillmarsh`, found from HOME directly.
QString homeDirectoryPath();
QString tmuxConfigurationPath();
QString integrationConfigurationPath();
QString hookScriptPath();
QString hookContextPath();

} // namespace qm::TmuxIntegrationFiles
