#pragma once

#include <QtCore/QString>
#include <functional>
#include <optional>

namespace qm {

class DesktopActions;
struct ViewerContent;

// What the viewer's views need from outside the window: the desktop's actions, the
// focused project (files it holds may open from a Markdown link) and a way to show
// other content in the viewer.
struct ViewerEnvironment {
    DesktopActions *actions = nullptr;
    std::function<std::optional<QString>()> focusedProjectPath;
    std::function<void(const ViewerContent &content)> show;
};

} // namespace qm
