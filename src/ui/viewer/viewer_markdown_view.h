#pragma once

#include <QtWidgets/QWidget>
#include <memory>

QT_BEGIN_NAMESPACE
class QLabel;
class QPlainTextEdit;
class QStackedLayout;
class QTextDocument;
class QTimer;
class QUrl;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;
class MarkdownTextBrowser;
class MarkdownDocumentWriter;
class ViewerSearchText;

// A Markdown file, rendered or raw, cut down to the lines that hold the window's search
// text. Code blocks copy their text; a link is handed on as written (linkActivated),
// since only the file's reader knows where it may lead.
class ViewerMarkdownView : public QWidget {
    Q_OBJECT
public:
    // Lines written before the view first shows, and in each later step.
    static constexpr qsizetype firstRenderedLines = 400;
    static constexpr qsizetype renderedLinesPerStep = 600;

    ViewerMarkdownView(const QString &content, ViewerSearchText &searchText, DesktopActions &actions,
                       QWidget *parent = nullptr);
    ~ViewerMarkdownView() override;

    bool showRaw() const { return m_showRaw; }
    void setShowRaw(bool raw);

    MarkdownTextBrowser *renderedView() const { return m_rendered; }
    QPlainTextEdit *rawView() const { return m_raw; }
    QString noMatchesMessage() const;
    // The text the current mode shows (after the search filter).
    const QString &filteredText() const { return m_filtered; }
    // Whether the rendered text is still being written.
    bool isRendering() const;

signals:
    void linkActivated(const QString &destination);

private:
    void applyTheme();
    void applyFilter();
    void showCurrentMode();
    void activateAnchor(const QUrl &url);

    QString m_content;
    ViewerSearchText &m_searchText;
    DesktopActions &m_actions;
    MarkdownTextBrowser *m_rendered;
    QPlainTextEdit *m_raw;
    QLabel *m_noMatches;
    QStackedLayout *m_stack;
    QString m_filtered;
    // The rendered whole file is kept, so clearing the search shows it again at once;
    // a filtered rendering is made for each search. Each owns its anchors.
    // A long text shows its first lines at once, from a document of their own, while
    // the whole is written apart in steps and then takes its place.
    struct Rendering {
        QTextDocument *document = nullptr;
        std::unique_ptr<MarkdownDocumentWriter> writer;
        QTextDocument *pendingDocument = nullptr;
        std::unique_ptr<MarkdownDocumentWriter> pendingWriter;
    };
    void render(Rendering &rendering, const QString &text);
    void retire(Rendering &rendering);
    void retire(QTextDocument *document);
    // Writes the next part of each pending document; a finished one is shown.
    void continueRendering();
    void takePending(Rendering &rendering);

    Rendering m_whole;
    Rendering m_searched;
    const Rendering *m_shown = nullptr;
    QTimer *m_renderTimer;
    bool m_showRaw = false;
    bool m_noMatchesShown = false;
    // Each mode is drawn again only when it is shown after the filter or theme changed.
    bool m_renderedStale = true;
    bool m_rawStale = true;
    bool m_wholeStale = true;
};

} // namespace qm
