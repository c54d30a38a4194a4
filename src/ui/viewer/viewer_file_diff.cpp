/*
 * Shows one changed file as a diff, a preview or a loading page, stacked in one body below a
 * header. The constructor builds the widgets and starts the load, which runs git in the background
 * on copies of the entry and root. The result comes back through showDiff, which stores the text,
 * adds the diff view and picks the page. When the repository has to be found first,
 * takeRepositoryRoot runs ahead of showDiff and swaps in a header that knows the file's path. The
 * picker and setShowPreview change one flag, and showCurrentMode turns it into a page.
 */
#include "ui/viewer/viewer_file_diff.h"

#include "base/background_work.h"
#include "platform/gui/desktop_actions.h"
#include "probes/git_status.h"
#include "ui/theme/theme.h"
#include "ui/viewer/diff_with_line_numbers.h"
#include "ui/viewer/viewer_action_button.h"
#include "ui/viewer/viewer_elided_label.h"
#include "ui/viewer/viewer_file_reader.h"
#include "ui/viewer/viewer_style.h"
#include "ui/viewer/viewer_hairline.h"
#include "ui/viewer/viewer_loading.h"
#include "ui/viewer/viewer_open_failure_line.h"
#include "ui/viewer/viewer_progress_indicator.h"
#include "ui/viewer/viewer_search_field.h"
#include "ui/viewer/viewer_segmented_picker.h"
#include "ui/viewer/viewer_text.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

// A given root wins: the folder is then dropped and no lookup runs. With a folder alone,
// m_filePath starts out absent, so the first header has neither the open button nor the picker.
ViewerFileDiff::ViewerFileDiff(const GitStatusEntry &entry, const std::optional<QString> &gitRoot,
                               ViewerSearchText &searchText, std::function<void()> onClose,
                               const ViewerEnvironment &environment, QWidget *parent,
                               const std::optional<QString> &repositoryFolder)
    : QWidget(parent), m_entry(entry), m_gitRoot(gitRoot), m_repositoryFolder(gitRoot ? std::nullopt : repositoryFolder),
      m_filePath(gitStatusEntryPath(entry.fileName, gitRoot)),
      m_searchText(searchText), m_onClose(std::move(onClose)), m_environment(environment)
{
    setObjectName(QStringLiteral("viewerFileDiff"));
    fillViewerBackground(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = makeHeader();
    layout->addWidget(m_header);
    layout->addWidget(new ViewerHairline(this));
    m_openFailure = new ViewerOpenFailureLine(this);
    layout->addWidget(m_openFailure);
    auto *body = new QWidget(this);
    m_body = new QStackedLayout(body);
    m_loading = new ViewerProgressIndicator(QStringLiteral("Loading diff..."), body);
    m_body->addWidget(m_loading);
    layout->addWidget(body, 1);
    // Comes last because without a root or folder showDiff runs inside this call and already needs
    // m_body.
    startLoading();
}

bool ViewerFileDiff::isPreviewable(const QString &fileName)
{
    static const QStringList types{QStringLiteral("md"),   QStringLiteral("json"), QStringLiteral("yaml"),
                                   QStringLiteral("yml"),  QStringLiteral("toml"), QStringLiteral("xml"),
                                   QStringLiteral("plist"), QStringLiteral("txt"), QStringLiteral("csv")};
    // The git entry is turned into a path first, so a quoted name or a rename is judged by the
    // file it now names.
    return types.contains(viewerFileType(gitCommandPath(fileName)));
}

QString ViewerFileDiff::statusLabel(GitFileStatus status)
{
    switch (status) {
    case GitFileStatus::modified: return QStringLiteral("Modified");
    case GitFileStatus::added: return QStringLiteral("Added");
    case GitFileStatus::deleted: return QStringLiteral("Deleted");
    case GitFileStatus::renamed: return QStringLiteral("Renamed");
    case GitFileStatus::untracked: return QStringLiteral("Untracked");
    case GitFileStatus::staged: return QStringLiteral("Staged");
    }
    return {};
}

QWidget *ViewerFileDiff::makeHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("viewerHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);

    auto *status = new QLabel(statusLabel(m_entry.status), header);
    status->setObjectName(QStringLiteral("statusLabel"));
    styleViewerText(status, [] { return Theme::displayFont(10, QFont::Medium); },
                    [status = m_entry.status] { return Theme::gitStatusColor(status); });
    row->addWidget(status);

    auto *name = new ViewerElidedLabel(m_entry.fileName, Qt::ElideMiddle, header);
    name->setObjectName(QStringLiteral("fileName"));
    styleViewerText(name, [] { return viewerFont(11, QFont::Normal, QuillmarshMonospaceScope::gitMetadata); },
                    [] { return ThemeManager::shared().current().text1; });
    row->addWidget(name, 0);

    row->addWidget(new ViewerSearchField(m_searchText, [] { return viewerFont(11, QFont::Normal, QuillmarshMonospaceScope::sourceViews); },
                                         header));
    row->addStretch(1);

    const bool deleted = m_entry.status == GitFileStatus::deleted;
    // Only a file that lies inside the repository opens or previews.
    if (!deleted && m_filePath) {
        auto *open = new ViewerActionButton(QStringLiteral("Open in default application"),
                                            QStringLiteral("openInDefaultApplication"), header);
        // Needs m_environment.actions to be set whenever the entry has a path. The path itself is
        // read at the click and cannot be absent, since the button exists only with one.
        connect(open, &QPushButton::clicked, this,
                [this] { m_openFailure->open(*m_environment.actions, *m_filePath, m_onClose); });
        row->addWidget(open);
    }
    if (!deleted && m_filePath && isPreviewable(m_entry.fileName)) {
        m_picker = new ViewerSegmentedPicker(QStringLiteral("Diff"), QStringLiteral("Preview"), 120, header);
        m_picker->setObjectName(QStringLiteral("diffPreviewPicker"));
        connect(m_picker, &ViewerSegmentedPicker::picked, this, &ViewerFileDiff::setShowPreview);
        row->addWidget(m_picker);
    }
    return header;
}

// Works while the diff is loading too: Preview opens the reader at once, and going back shows the
// loading page until showDiff has made the diff view.
void ViewerFileDiff::setShowPreview(bool preview)
{
    // Without a file inside the repository there is nothing to preview.
    preview = preview && m_filePath.has_value();
    if (preview == m_showPreview)
        return;
    m_showPreview = preview;
    if (m_picker)
        m_picker->setSecond(preview);
    showCurrentMode();
}

void ViewerFileDiff::startLoading()
{
    // Closing the view ends a git that still runs for it.
    if (!m_gitRoot && m_repositoryFolder) {
        // Root and patch come from one job, so the header and the diff change in the same step.
        struct Loaded {
            std::optional<QString> root;
            QString diff;
        };
        auto *work = new BackgroundWork(nullptr, this);
        work->run(
            [entry = m_entry, folder = *m_repositoryFolder] {
                const std::optional<QString> root = loadRepositoryRoot(folder);
                return Loaded{root, loadViewerFileDiff(entry, root)};
            },
            [this](const Loaded &loaded) {
                // The path must be known before showDiff, which starts an untracked file in
                // preview only if m_filePath is set.
                takeRepositoryRoot(loaded.root);
                showDiff(loaded.diff);
            });
        return;
    }
    if (!m_gitRoot) {
        // With neither root nor folder the note appears at once, and loaded() is emitted before
        // the constructor returns; diffContent() already holds the note by then.
        showDiff(noGitRootText);
        return;
    }
    auto *work = new BackgroundWork(nullptr, this);
    work->run([entry = m_entry, root = m_gitRoot] { return loadViewerFileDiff(entry, root); },
              [this](const QString &diff) { showDiff(diff); });
}

void ViewerFileDiff::takeRepositoryRoot(const std::optional<QString> &root)
{
    // When no repository is found the first header stays, and the text that showDiff gets is the
    // no-root note.
    if (!root)
        return;
    m_gitRoot = root;
    m_filePath = gitStatusEntryPath(m_entry.fileName, root);
    // The file's actions need its path, known only now.
    QWidget *header = makeHeader();
    // replaceWidget returns the old layout item but leaves the old header widget alive, so the two
    // are deleted separately.
    delete layout()->replaceWidget(m_header, header);
    delete std::exchange(m_header, header);
}

void ViewerFileDiff::showDiff(const QString &diff)
{
    m_diffContent = diff;
    m_diffView = new DiffWithLineNumbers(diff, m_searchText, this);
    m_body->addWidget(m_diffView);
    // An untracked file with a path opens in preview whatever its type: a new main.cpp is shown
    // through the reader although isPreviewable gives it no picker.
    if (m_entry.status == GitFileStatus::untracked)
        m_showPreview = m_filePath.has_value();
    if (m_picker)
        m_picker->setSecond(m_showPreview);
    showCurrentMode();
    emit loaded();
}

void ViewerFileDiff::showCurrentMode()
{
    if (m_showPreview) {
        if (!m_previewReader) {
            // Made on first use and then kept, so switching back and forth does not read the file
            // again. The path can be dereferenced because both places that turn m_showPreview on
            // check it. The two false options leave out the search field and open button that the
            // header above already offers.
            m_previewReader = new ViewerFileReader(*m_filePath, m_searchText, {false, false}, m_onClose, m_environment, this);
            m_body->addWidget(m_previewReader);
        }
        m_body->setCurrentWidget(m_previewReader);
        return;
    }
    m_body->setCurrentWidget(m_diffView ? static_cast<QWidget *>(m_diffView) : m_loading);
}

} // namespace qm
