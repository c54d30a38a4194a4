/*
 * Reads one file in the background and shows it in a stack that starts with a progress page. The
 * constructor decides from the options and the file type whether a toolbar is needed, then starts
 * the read. showContent receives the text, builds either the Markdown view or the code view, and
 * emits loaded(). The toolbar exists before the text does, so its handlers cope with a view that
 * is not there yet. Links activated in the Markdown view come back to openMarkdownLink, which
 * sends them to the desktop or to the viewer.
 */
#include "ui/viewer/viewer_file_reader.h"

#include "base/background_work.h"
#include "base/last_path_component.h"
#include "models/viewer_content.h"
#include "platform/gui/desktop_actions.h"
#include "ui/viewer/markdown_links.h"
#include "ui/viewer/viewer_action_button.h"
#include "ui/viewer/viewer_code_view.h"
#include "ui/viewer/viewer_style.h"
#include "ui/viewer/viewer_hairline.h"
#include "ui/viewer/viewer_loading.h"
#include "ui/viewer/viewer_markdown_view.h"
#include "ui/viewer/viewer_open_failure_line.h"
#include "ui/viewer/viewer_progress_indicator.h"
#include "ui/viewer/viewer_search_field.h"
#include "ui/viewer/viewer_segmented_picker.h"
#include "ui/viewer/viewer_text.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

ViewerFileReader::ViewerFileReader(const QString &filePath, ViewerSearchText &searchText, Options options,
                                   std::function<void()> onClose, const ViewerEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_filePath(filePath), m_fileType(viewerFileType(filePath)), m_searchText(searchText),
      m_onClose(std::move(onClose)), m_environment(environment)
{
    setObjectName(QStringLiteral("viewerFileReader"));
    fillViewerBackground(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With both options off, as in the diff's preview, Markdown still gets a toolbar for its mode
    // picker and copy button, while a .json file gets none.
    if (options.showsSearchField || options.showsDefaultAppButton || isMarkdown()) {
        layout->addWidget(makeToolbar(options));
        layout->addWidget(new ViewerHairline(this));
    }
    // The open button and this line hang on the same option, so the button's handler can count on
    // the line. It is created after the button, which is fine because the handler reads the member
    // at the click.
    if (options.showsDefaultAppButton) {
        m_openFailure = new ViewerOpenFailureLine(this);
        layout->addWidget(m_openFailure);
    }
    auto *body = new QWidget(this);
    m_body = new QStackedLayout(body);
    m_body->addWidget(new ViewerProgressIndicator(QStringLiteral("Loading..."), body));
    layout->addWidget(body, 1);
    startReading();
}

bool ViewerFileReader::isMarkdown() const
{
    // An exact match on the type, so a file whose type is "markdown" goes to the code view.
    return m_fileType == u"md";
}

QWidget *ViewerFileReader::makeToolbar(Options options)
{
    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("viewerToolbar"));
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(14, 9, 14, 9);
    row->setSpacing(10);
    if (options.showsSearchField)
        row->addWidget(new ViewerSearchField(m_searchText, [] { return viewerFont(11, QFont::Normal, QuillmarshMonospaceScope::sourceViews); },
                                             toolbar));
    if (isMarkdown()) {
        m_modePicker = new ViewerSegmentedPicker(QStringLiteral("Rendered"), QStringLiteral("Raw"), 170, toolbar);
        m_modePicker->setObjectName(QStringLiteral("markdownModePicker"));
        connect(m_modePicker, &ViewerSegmentedPicker::picked, this, [this](bool raw) {
            // While the file is being read there is no view to switch; the picker keeps the choice
            // and showContent applies it.
            if (m_markdownView)
                m_markdownView->setShowRaw(raw);
        });
        row->addWidget(m_modePicker);
    }
    row->addStretch(1);
    if (options.showsDefaultAppButton) {
        auto *open = new ViewerActionButton(QStringLiteral("Open in default application"),
                                            QStringLiteral("openInDefaultApplication"), toolbar);
        connect(open, &QPushButton::clicked, this,
                [this] { m_openFailure->open(*m_environment.actions, m_filePath, m_onClose); });
        row->addWidget(open);
    }
    if (isMarkdown()) {
        auto *copy = new ViewerActionButton(QStringLiteral("Copy File"), QStringLiteral("copyFile"), toolbar);
        connect(copy, &QPushButton::clicked, this,
                [this] { m_environment.actions->copyText(m_content.value_or(QString())); });
        row->addWidget(copy);
    }
    return toolbar;
}

void ViewerFileReader::startReading()
{
    // The job holds its own copy of the path and does not touch the widget. A failed read is no
    // separate case: readViewerFile returns its note as text, which is then shown like any
    // content.
    auto *work = new BackgroundWork(nullptr, this);
    work->run([path = m_filePath] { return readViewerFile(path); },
              [this](const QString &content) { showContent(content); });
}

void ViewerFileReader::showContent(const QString &content)
{
    m_content = content;
    QWidget *view = nullptr;
    if (isMarkdown()) {
        m_markdownView = new ViewerMarkdownView(content, m_searchText, *m_environment.actions, this);
        // Takes over a choice of Raw made before the text arrived.
        m_markdownView->setShowRaw(m_modePicker && m_modePicker->second());
        connect(m_markdownView, &ViewerMarkdownView::linkActivated, this, &ViewerFileReader::openMarkdownLink);
        view = m_markdownView;
    } else {
        m_codeView = new ViewerCodeView(content, m_fileType, m_searchText, this);
        view = m_codeView;
    }
    m_body->addWidget(view);
    m_body->setCurrentWidget(view);
    emit loaded();
}

void ViewerFileReader::openMarkdownLink(const QString &destination)
{
    // Calling an empty std::function throws, so an unset focusedProjectPath counts as having no
    // focused project.
    const std::optional<QString> project =
        m_environment.focusedProjectPath ? m_environment.focusedProjectPath() : std::nullopt;
    const MarkdownLinkTarget target = markdownLinkTarget(destination, m_filePath, project);
    // A target that is neither a web address nor a project file is ignored, as is a project file
    // when the environment has no way to show it.
    if (const auto *web = std::get_if<MarkdownLinkTarget::WebAddress>(&target.value))
        m_environment.actions->openWebAddress(web->url);
    else if (const auto *file = std::get_if<MarkdownLinkTarget::ProjectFile>(&target.value); file && m_environment.show)
        m_environment.show(ViewerContent::codeFile(file->path, lastPathComponent(file->path)));
}

} // namespace qm
