#pragma once

// Where a card's actions leave the panel: the desktop (copy, reveal, open) and the
// viewer window. The application's cards use `standard()`; tests hand in recorders.

#include <functional>

namespace qm {

class DesktopActions;
struct ViewerContent;

struct ModuleCardServices {
    DesktopActions *actions = nullptr;
    std::function<void(const ViewerContent &content)> showInViewer;

    // The desktop's actions and the application's viewer window.
    static ModuleCardServices standard();
};

} // namespace qm
