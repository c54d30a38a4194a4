#pragma once

// What the dispatcher knows of each module's card: its title, the key its collapsed
// state is kept under and the key of its user-set body height (none: the card has no
// resizable body), and the monospace scope its card sets. The compiler API and quick
// actions modules have no card.

#include "models/sidebar_module_id.h"
#include "ui/sidebar/sidebar_view_mode.h"
#include "ui/theme/quillmarsh_monospace_scope.h"

#include <QtCore/QString>
#include <optional>

namespace qm {

struct SidebarModuleCardInfo {
    QString title;
    QString collapseKey;
    std::optional<QString> heightKey;

    bool operator==(const SidebarModuleCardInfo &) const = default;
};

// None for the two modules without a card. The file tree's height key depends on the
// tab: "fileTree.files" on Files, "fileTree.overview" elsewhere.
std::optional<SidebarModuleCardInfo> sidebarModuleCardInfo(SidebarModuleID module, SidebarViewMode tab);

// gitMetadata for the three git cards, fileExplorer for the file tree, none otherwise.
std::optional<QuillmarshMonospaceScope> sidebarModuleMonospaceScope(SidebarModuleID module);

} // namespace qm
