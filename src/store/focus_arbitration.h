#pragma once

// Which focus is active, what identifies it, which folder is the current project and
// what it is called: derived from the store's fields on every read, never cached. A
// frontmost Codex window wins, then Claude Desktop, then T3 Code, then the focused
// tmux pane, then a tmux project path without a pane.

#include "models/focus_activity.h"
#include "store/sidebar_store_state.h"

#include <QtCore/QStringList>

namespace qm {

std::optional<FocusSourceKind> activeFocusSource(const SidebarStoreState &state);
// The focused window's or pane's identifier; none when a frontmost application has no
// window context (no fallback to tmux) or no pane is focused.
std::optional<QString> activeFocusIdentifier(const SidebarStoreState &state);
std::optional<QString> currentProjectPath(const SidebarStoreState &state);
// The project's folder name, or "Codex", "Claude Desktop", "T3 Code", "No Project".
QString currentProjectName(const SidebarStoreState &state);

// The longest candidate equal to `path` or containing it (compared as given; the
// first of equal length wins).
std::optional<QString> deepestContainingPath(const QString &path, const QStringList &candidates);
// The available path equal to the standardised `path`, else the longest that contains
// it or lies inside it (the first of equal length wins).
std::optional<QString> matchedGlobalProjectPath(const QString &path, const QStringList &availablePaths);

} // namespace qm
