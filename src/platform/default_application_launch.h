#pragma once

// Opening a file with the desktop's default application through xdg-open, found along
// the user's PATH and started as a child that is watched, never waited for. xdg-open
// returns at once when it hands the file to the desktop (or cannot), but on a desktop
// it does not know it runs the application itself and lasts as long as that does: an
// opener still running after `handOver` has found an application, and how it ends
// later is that application's business.

#include <QtCore/QString>
#include <chrono>
#include <functional>
#include <optional>

namespace qm {

// How an open went, told once: nothing when an application has the file, else one
// sentence for the user ("Could not open notes.xyz: xdg-open is not installed.").
using OpenOutcome = std::function<void(const std::optional<QString> &failure)>;

inline constexpr std::chrono::milliseconds defaultApplicationHandOver{2000};

// Starts xdg-open for `filePath` (absolute) and returns; `done` is called later, on this
// thread's event loop. An opener still running when the program quits is left running.
void launchDefaultApplication(const QString &filePath, const QString &searchPath, OpenOutcome done,
                              std::chrono::milliseconds handOver = defaultApplicationHandOver);

} // namespace qm
