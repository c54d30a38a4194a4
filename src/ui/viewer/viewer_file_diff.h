#pragma once

#include "models/tmux_models.h"
#include "ui/viewer/viewer_environment.h"

#include <QtWidgets/QWidget>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QStackedLayout;
QT_END_NAMESPACE

namespace qm {

class DiffWithLineNumbers;
class ViewerOpenFailureLine;
class ViewerFileReader;
class ViewerSearchText;
class ViewerSegmentedPicker;

// One changed file's working-tree diff: its status, name, the search field, "Open in
// default application" and, for text-like files, a Diff/Preview switch; then the
// numbered diff, or the file itself through the file reader. Given a folder instead of
// a repository root, it looks the folder's repository up while it loads and offers the
// file's actions once it is found.
class ViewerFileDiff : public QWidget {
    Q_OBJECT
public:
    ViewerFileDiff(const GitStatusEntry &entry, const std::optional<QString> &gitRoot, ViewerSearchText &searchText,
                   std::function<void()> onClose, const ViewerEnvironment &environment, QWidget *parent = nullptr,
                   const std::optional<QString> &repositoryFolder = std::nullopt);

    // Whether the file's type has a preview ("md", "json", "yaml", "yml", "toml", "xml",
    // "plist", "txt", "csv"; the extension is lower-cased).
    static bool isPreviewable(const QString &fileName);
    static QString statusLabel(GitFileStatus status);

    bool showPreview() const { return m_showPreview; }
    void setShowPreview(bool preview);
    // Absent while the diff is loading.
    const std::optional<QString> &diffContent() const { return m_diffContent; }
    // The repository the diff came from: the given root, else the folder's once found.
    const std::optional<QString> &gitRoot() const { return m_gitRoot; }
    DiffWithLineNumbers *diffView() const { return m_diffView; }
    ViewerFileReader *previewReader() const { return m_previewReader; }

signals:
    void loaded();

private:
    QWidget *makeHeader();
    void startLoading();
    void takeRepositoryRoot(const std::optional<QString> &root);
    void showDiff(const QString &diff);
    void showCurrentMode();

    GitStatusEntry m_entry;
    std::optional<QString> m_gitRoot;
    std::optional<QString> m_repositoryFolder;
    // The file on disk, when it lies inside the repository.
    std::optional<QString> m_filePath;
    ViewerSearchText &m_searchText;
    std::function<void()> m_onClose;
    ViewerEnvironment m_environment;
    QWidget *m_header = nullptr;
    std::optional<QString> m_diffContent;
    bool m_showPreview = false;
    QStackedLayout *m_body;
    ViewerOpenFailureLine *m_openFailure = nullptr;
    QWidget *m_loading;
    ViewerSegmentedPicker *m_picker = nullptr;
    DiffWithLineNumbers *m_diffView = nullptr;
    ViewerFileReader *m_previewReader = nullptr;
};

} // namespace qm
