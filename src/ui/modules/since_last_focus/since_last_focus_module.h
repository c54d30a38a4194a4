#pragma once

// The Since Last Focus card: what changed in the focused project since an earlier
// focus. The header shows the two focus times ("Last 9:05 AM · Current 10:30 AM", on
// two lines in a narrow side panel), also while collapsed; the body is
// SinceLastFocusBody. Changed files open in the viewer window.

#include "models/focus_activity_deltas.h"
#include "ui/sidebar/sidebar_module_view.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

namespace qm {

class BackgroundWork;
class SinceLastFocusDisplay;
struct ViewerContent;

class SinceLastFocusModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    using ShowInViewer = std::function<void(const ViewerContent &content)>;
    // The repository holding a folder; runs on a worker.
    using FindGitRoot = std::function<std::optional<QString>(const QString &folder)>;

    SinceLastFocusModuleView(const SidebarModuleContext &context, ShowInViewer showInViewer,
                             FindGitRoot findGitRoot = standardGitRootFinder());

    QWidget *buildBody() override;
    SinceLastFocusDisplay &display() const { return *m_display; }
    // Shows a changed file's diff from the repository of the focus it belongs to: the
    // focused pane's when `folder` lies inside it, else the one holding `folder`.
    void openFileDiff(const FocusGitActivity &file, const std::optional<QString> &folder);

    // The application's viewer window.
    static ShowInViewer standardViewer();
    // `git rev-parse --show-toplevel` in the folder.
    static FindGitRoot standardGitRootFinder();

private:
    void refreshSubtitle();

    SinceLastFocusDisplay *m_display;
    ShowInViewer m_showInViewer;
    FindGitRoot m_findGitRoot;
    BackgroundWork *m_gitRootWork;
};

} // namespace qm
