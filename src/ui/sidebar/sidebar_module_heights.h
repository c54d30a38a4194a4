#pragma once

// The resizable body of a module card, tied to the height the user last dragged it to:
// the store keeps that height under the card's height key (normally the module's raw
// value; see the dispatcher's table) and is written when a drag ends. The body starts
// at the stored height, else the default (never below the default with
// `enforceDefaultMinimumHeight`, never above `resolvedHeightCap`), and follows the
// store when another panel stores a new height.
//
//     auto *body = resizableModuleContent(root(), *heightKey(),
//                                         {.defaultHeight = 180, .minHeight = 120, .maxHeight = 420}, rows);

#include "ui/kit/resizable_sidebar_module_content.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

namespace qm {

class SidebarRootState;

struct ResizableModuleContentOptions {
    double defaultHeight = 220;
    // The height of what the box must open on whole, measured in the fonts in force:
    // the default is the larger of the two.
    std::function<double()> shownContentHeight;
    double minHeight = 44;
    double maxHeight = 420;
    bool showsIndicators = true;
    bool usesScrollContainer = true;
    bool enforceDefaultMinimumHeight = false;
    double contentHeightBuffer = 0;
    std::optional<double> resolvedHeightCap;
    double resizerSpacing = 6;
    double resizerHandleHeight = 18;
};

// The body's metrics for the height stored now.
ResizableModuleBodyMetrics resizableModuleBodyMetrics(const ResizableModuleContentOptions &options,
                                                      std::optional<double> storedHeight);

ResizableSidebarModuleContent *resizableModuleContent(SidebarRootState &root, const QString &heightKey,
                                                      const ResizableModuleContentOptions &options, QWidget *content,
                                                      QWidget *footer = nullptr);

} // namespace qm
