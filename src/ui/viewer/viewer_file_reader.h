#pragma once

#include "ui/viewer/viewer_environment.h"

#include <QtWidgets/QWidget>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QStackedLayout;
QT_END_NAMESPACE

namespace qm {

class ViewerCodeView;
class ViewerMarkdownView;
class ViewerOpenFailureLine;
class ViewerSearchText;
class ViewerSegmentedPicker;

// A code or text file in the viewer: a toolbar (search, Rendered/Raw for Markdown,
// "Open in default application", "Copy File"), then the file as numbered lines or, for
// ".md", as Markdown. The file is read once, off the main thread, up to 8 MB.
class ViewerFileReader : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool showsSearchField = true;
        bool showsDefaultAppButton = true;
    };

    ViewerFileReader(const QString &filePath, ViewerSearchText &searchText, Options options,
                     std::function<void()> onClose, const ViewerEnvironment &environment, QWidget *parent = nullptr);

    const QString &filePath() const { return m_filePath; }
    // Absent while the file is being read.
    const std::optional<QString> &content() const { return m_content; }
    bool isMarkdown() const;
    ViewerCodeView *codeView() const { return m_codeView; }
    ViewerMarkdownView *markdownView() const { return m_markdownView; }

signals:
    // The file's text arrived and is shown.
    void loaded();

private:
    QWidget *makeToolbar(Options options);
    void startReading();
    void showContent(const QString &content);
    void openMarkdownLink(const QString &destination);

    QString m_filePath;
    QString m_fileType;
    ViewerSearchText &m_searchText;
    std::function<void()> m_onClose;
    ViewerEnvironment m_environment;
    std::optional<QString> m_content;
    QStackedLayout *m_body;
    ViewerOpenFailureLine *m_openFailure = nullptr;
    ViewerSegmentedPicker *m_modePicker = nullptr;
    ViewerCodeView *m_codeView = nullptr;
    ViewerMarkdownView *m_markdownView = nullptr;
};

} // namespace qm
