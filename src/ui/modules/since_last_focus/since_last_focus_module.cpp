/*
 * Connects the card to its data: one display object, created with the view, feeds both the
 * header's subtitle and the body. An observation recomputes the subtitle when that data, a sidebar
 * width or the window placement changes. A click on a changed file comes back from the body
 * through a callback, is turned into a diff source by the model and goes to the viewer, directly
 * or after a background search for the repository.
 */
#include "ui/modules/since_last_focus/since_last_focus_module.h"

#include "base/background_work.h"
#include "base/icu_date_text.h"
#include "probes/project_path_resolution.h"
#include "models/viewer_content.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/since_last_focus/since_last_focus_body.h"
#include "ui/modules/since_last_focus/since_last_focus_display.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/viewer/viewer_window_controller.h"

namespace qm {

SinceLastFocusModuleView::SinceLastFocusModuleView(const SidebarModuleContext &context, ShowInViewer showInViewer,
                                                   FindGitRoot findGitRoot)
    : SidebarModuleView(context), m_display(new SinceLastFocusDisplay(context.root, this)),
      m_showInViewer(std::move(showInViewer)), m_findGitRoot(std::move(findGitRoot)),
      m_gitRootWork(new BackgroundWork(nullptr, this))
{
    // Width and placement are watched beside the data because they decide whether the subtitle
    // breaks into two lines.
    auto *observation = new ViewObservation(this, [this] { refreshSubtitle(); });
    observation
        ->store(store(), {SidebarStoreField::SidebarWidth, SidebarStoreField::LeftSidebarWidth,
                          SidebarStoreField::RightSidebarWidth})
        .signal(m_display, &SinceLastFocusDisplay::changed)
        .signal(&root().panelController(), &SidebarPanelController::windowPlacementChanged);
    // Sets the subtitle at once; it must not wait for buildBody, since the header shows it while
    // the card is collapsed too.
    observation->refreshNow();
}

SinceLastFocusModuleView::ShowInViewer SinceLastFocusModuleView::standardViewer()
{
    return [](const ViewerContent &content) { ViewerWindowController::shared().show(content); };
}

SinceLastFocusModuleView::FindGitRoot SinceLastFocusModuleView::standardGitRootFinder()
{
    return [](const QString &folder) { return ProjectPathResolution::loadGitRootInfo(folder).gitRootPath; };
}

QWidget *SinceLastFocusModuleView::buildBody()
{
    // The body borrows the display by reference, so the display belongs to this view and not to
    // the body.
    return new SinceLastFocusBody(root(), *m_display, heightKey().value_or(rawValue(module())),
                                  [this](const FocusGitActivity &file, const std::optional<QString> &folder) {
                                      openFileDiff(file, folder);
                                  });
}

void SinceLastFocusModuleView::openFileDiff(const FocusGitActivity &file, const std::optional<QString> &folder)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (!m_showInViewer)
        return;
    const GitStatusEntry entry = SinceLastFocus::gitStatusEntry(file);
    const SinceLastFocus::FileDiffSource source =
        SinceLastFocus::fileDiffSource(store().tmuxProject().tmuxGitRootPath, folder);
    // With no folder to search from, or no finder, the diff opens right away with the root already
    // known, which may be none.
    if (!source.repositoryFolder || !m_findGitRoot) {
        m_showInViewer(ViewerContent::gitFileDiff(entry, source.gitRoot));
        return;
    }
    // Only the latest click opens its file.
    m_gitRootWork->cancel();
    // The worker gets its own copies of the finder and the folder and so does not reach into the
    // view. The entry is copied for the callback, as the clicked file's reference may be gone by
    // then. A search that finds no repository still opens the viewer, with no root.
    m_gitRootWork->run([find = m_findGitRoot, folder = *source.repositoryFolder] { return find(folder); },
                       [this, entry](const std::optional<QString> &root) {
                           m_showInViewer(ViewerContent::gitFileDiff(entry, root));
                       });
}

void SinceLastFocusModuleView::refreshSubtitle()
{
    const std::optional<SinceLastFocusSummary> &summary = m_display->displayed().summary;
    // Without a summary the subtitle is removed, so no times from an earlier one stay behind.
    if (!summary) {
        card().setSubtitle(std::nullopt);
        return;
    }
    // Only the time of day, also for a focus on another day.
    const auto time = [](Date date) { return IcuDateText::shortTime(date); };
    card().setSubtitle(SinceLastFocus::subtitle(
        time(summary->lastFocusedAt),
        summary->currentFocusedAt ? std::optional(time(*summary->currentFocusedAt)) : std::nullopt,
        SinceLastFocus::subtitleBreaksLine(root().edge(), root().currentSidebarWidth())));
}

} // namespace qm
