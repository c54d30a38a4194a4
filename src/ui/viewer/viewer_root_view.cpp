/*
 * Picks one view by the alternative that the content's variant holds and lets it fill the widget
 * without margins. The view gets a reference to the search text that the root creates, so search
 * text and view have to be built in that order.
 */
#include "ui/viewer/viewer_root_view.h"

#include "ui/theme/theme.h"
#include "ui/viewer/viewer_commit_diff.h"
#include "ui/viewer/viewer_file_diff.h"
#include "ui/viewer/viewer_file_reader.h"
#include "ui/viewer/viewer_search_text.h"
#include "ui/viewer/viewer_style.h"

#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

QWidget *makeContentView(const ViewerContent &content, ViewerSearchText &searchText, std::function<void()> onClose,
                         const ViewerEnvironment &environment, QWidget *parent)
{
    if (const auto *file = std::get_if<ViewerContent::CodeFile>(&content.value))
        return new ViewerFileReader(file->path, searchText, {true, true}, std::move(onClose), environment, parent);
    // This view takes no close action, so `onClose` goes unused for a commit.
    if (const auto *commit = std::get_if<ViewerContent::GitCommitDiff>(&content.value))
        return new ViewerCommitDiff(commit->line, commit->gitRoot, searchText, environment, parent);
    // std::get throws std::bad_variant_access for another alternative, so a newly added content
    // kind needs its own branch before this line.
    const auto &diff = std::get<ViewerContent::GitFileDiff>(content.value);
    return new ViewerFileDiff(diff.entry, diff.gitRoot, searchText, std::move(onClose), environment, parent,
                              diff.repositoryFolder);
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here:
// m_searchText has to stay declared before m_view, whose initialiser dereferences it.
ViewerRootView::ViewerRootView(const ViewerContent &content, std::function<void()> onClose,
                               const ViewerEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_content(content), m_searchText(new ViewerSearchText(content.initialSearchText(), this)),
      m_view(makeContentView(content, *m_searchText, std::move(onClose), environment, this))
{
    setObjectName(QStringLiteral("viewerRootView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    fillViewerBackground(this);
}

} // namespace qm
