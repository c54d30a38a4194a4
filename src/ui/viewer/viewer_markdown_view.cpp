/*
 * Shows Markdown text rendered, raw or as a "no matches" note, one page of a stack at a time.
 * Theme and search changes both end in applyFilter, which works out the filtered text and marks
 * pages stale; showCurrentMode then refills the visible page only if it is stale. Renderings of
 * the whole text and of a search result are kept apart, so ending a search can bring the whole one
 * back without new work. A long text first appears as its beginning, while a timer writes a
 * second, complete document in steps and takePending swaps it in.
 */
#include "ui/viewer/viewer_markdown_view.h"

#include "platform/gui/desktop_actions.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/theme/color_opacity.h"
#include "ui/theme/theme.h"
#include "ui/viewer/markdown_document.h"
#include "ui/viewer/markdown_text_browser.h"
#include "ui/viewer/viewer_style.h"
#include "ui/viewer/viewer_search_text.h"
#include "ui/viewer/viewer_text.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTextBrowser>

namespace qm {

ViewerMarkdownView::ViewerMarkdownView(const QString &content, ViewerSearchText &searchText, DesktopActions &actions,
                                       QWidget *parent)
    : QWidget(parent), m_content(content), m_searchText(searchText), m_actions(actions),
      m_rendered(new MarkdownTextBrowser(this)), m_raw(new QPlainTextEdit(this)), m_noMatches(new QLabel(this)),
      m_stack(new QStackedLayout(this)), m_renderTimer(new QTimer(this))
{
    // A zero interval fires whenever the event loop has handled its pending events, so rendering
    // goes on in small steps between user input.
    m_renderTimer->setInterval(0);
    connect(m_renderTimer, &QTimer::timeout, this, &ViewerMarkdownView::continueRendering);
    setObjectName(QStringLiteral("markdownContentView"));
    m_rendered->setObjectName(QStringLiteral("markdownRendered"));
    m_rendered->setAccessibleName(QStringLiteral("Rendered Markdown"));
    // The browser must not navigate by itself: anchors carry indexes, not real addresses, and
    // activateAnchor resolves them.
    m_rendered->setOpenLinks(false);
    m_rendered->setOpenExternalLinks(false);
    m_rendered->setFrameShape(QFrame::NoFrame);
    m_raw->setObjectName(QStringLiteral("markdownRaw"));
    m_raw->setAccessibleName(QStringLiteral("Raw Markdown"));
    m_raw->setReadOnly(true);
    m_raw->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_raw->setFrameShape(QFrame::NoFrame);
    // Thin themed scrollers, shown whenever the text is larger than the view.
    SidebarScrollViewChrome::apply(m_rendered, true, true);
    SidebarScrollViewChrome::apply(m_raw, true, true);
    m_noMatches->setObjectName(QStringLiteral("noMatches"));
    m_noMatches->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_noMatches->setContentsMargins(14, 14, 14, 14);
    m_stack->addWidget(m_rendered);
    m_stack->addWidget(m_raw);
    m_stack->addWidget(m_noMatches);

    connect(m_rendered, &QTextBrowser::anchorClicked, this, &ViewerMarkdownView::activateAnchor);
    // Looks up m_shown at each call, so the block positions belong to whichever rendering is on
    // screen.
    m_rendered->setCodeBlocks([this] {
        return m_shown && m_shown->writer ? m_shown->writer->rendered().codeBlockParagraphs
                                          : QList<std::pair<int, int>>();
    });
    connect(&searchText, &ViewerSearchText::changed, this, &ViewerMarkdownView::applyFilter);
    followViewerTheme(this, [this] { applyTheme(); });
}

ViewerMarkdownView::~ViewerMarkdownView() = default;

bool ViewerMarkdownView::isRendering() const
{
    // Concerns the rendering on screen; the other one may still be in progress.
    return m_shown && m_shown->pendingWriter;
}

QString ViewerMarkdownView::noMatchesMessage() const
{
    return m_stack->currentWidget() == m_noMatches ? m_noMatches->text() : QString();
}

void ViewerMarkdownView::setShowRaw(bool raw)
{
    if (raw == m_showRaw)
        return;
    m_showRaw = raw;
    showCurrentMode();
}

void ViewerMarkdownView::applyTheme()
{
    const ThemeDefinition &theme = ThemeManager::shared().current();
    for (QWidget *view : {static_cast<QWidget *>(m_rendered), static_cast<QWidget *>(m_raw)}) {
        QPalette colors = view->palette();
        colors.setColor(QPalette::Base, theme.background);
        colors.setColor(QPalette::Text, withOpacity(theme.text1, 0.92));
        colors.setColor(QPalette::Link, theme.blue);
        view->setPalette(colors);
    }
    m_rendered->setCodeBackground(theme.surface);
    m_raw->setFont(Theme::displayFont(11));
    m_raw->document()->setDocumentMargin(14);
    m_noMatches->setFont(Theme::displayFont(11));
    QPalette colors = m_noMatches->palette();
    colors.setColor(QPalette::WindowText, theme.text3);
    m_noMatches->setPalette(colors);
    // The flags are set before applyFilter, which keeps them set even when the filtered text is
    // unchanged; otherwise a theme change would leave the old colours in place.
    m_renderedStale = true;
    m_rawStale = true;
    // Colours and fonts are part of a rendering.
    m_wholeStale = true;
    applyFilter();
}

void ViewerMarkdownView::applyFilter()
{
    const QString query = viewerSearchQuery(m_searchText.text());
    QString filtered = filteredMarkdownContent(m_content, query);
    // A page stays stale until it is next shown. Changing the search in Raw mode therefore costs
    // no rendering until the reader switches to Rendered.
    m_renderedStale = m_renderedStale || filtered != m_filtered;
    m_rawStale = m_rawStale || filtered != m_filtered;
    m_filtered = std::move(filtered);
    // An empty file without a query is no failed search and shows as an empty page.
    m_noMatchesShown = m_filtered.isEmpty() && !query.isEmpty();
    if (m_noMatchesShown)
        m_noMatches->setText(noMatchesText(query));
    showCurrentMode();
}

void ViewerMarkdownView::showCurrentMode()
{
    if (m_noMatchesShown) {
        m_stack->setCurrentWidget(m_noMatches);
        return;
    }
    if (m_showRaw) {
        if (m_rawStale) {
            m_raw->setPlainText(m_filtered);
            m_rawStale = false;
        }
        m_stack->setCurrentWidget(m_raw);
        return;
    }
    if (m_renderedStale) {
        // A filtered text as long as the content counts as the whole, so a query that removes
        // nothing uses the kept rendering too.
        const bool whole = m_filtered.size() == m_content.size();
        Rendering &rendering = whole ? m_whole : m_searched;
        if (!whole || !rendering.document || m_wholeStale) {
            render(rendering, m_filtered);
            // Rendering a search result does not refresh the whole text. After a theme change
            // during a search the flag stays set, and ending the search renders the whole text
            // anew.
            m_wholeStale = m_wholeStale && !whole;
        }
        m_rendered->setDocument(rendering.document);
        m_shown = &rendering;
        // Comes after setDocument, so the search document is no longer on screen and can be
        // deleted at once.
        if (whole)
            retire(m_searched);
        m_renderedStale = false;
    }
    m_stack->setCurrentWidget(m_rendered);
}

void ViewerMarkdownView::render(Rendering &rendering, const QString &text)
{
    retire(rendering);
    // Written before the view sees it, so the view lays it out lazily, from the top.
    rendering.document = new QTextDocument(this);
    rendering.document->setUndoRedoEnabled(false);
    rendering.writer = std::make_unique<MarkdownDocumentWriter>(*rendering.document, text, ThemeManager::shared());
    // write returns true while lines are left. A short text is finished here and needs neither a
    // second document nor the timer.
    if (!rendering.writer->write(firstRenderedLines))
        return;
    // The complete text is written from the start into a separate document, so the one on screen
    // does not change while the rest is written.
    rendering.pendingDocument = new QTextDocument(this);
    rendering.pendingDocument->setUndoRedoEnabled(false);
    rendering.pendingWriter =
        std::make_unique<MarkdownDocumentWriter>(*rendering.pendingDocument, text, ThemeManager::shared());
    m_renderTimer->start();
}

void ViewerMarkdownView::retire(Rendering &rendering)
{
    // The writers refer to the documents, so they go first.
    rendering.writer.reset();
    rendering.pendingWriter.reset();
    retire(std::exchange(rendering.document, nullptr));
    retire(std::exchange(rendering.pendingDocument, nullptr));
}

void ViewerMarkdownView::retire(QTextDocument *document)
{
    // The view may still show it until the next document replaces it.
    if (document && document == m_rendered->document())
        document->deleteLater();
    else
        delete document;
}

void ViewerMarkdownView::continueRendering()
{
    bool more = false;
    // Both can be pending at once: a search may start while the whole text is still being written,
    // and that work goes on behind it.
    for (Rendering *rendering : {&m_searched, &m_whole}) {
        if (!rendering->pendingWriter)
            continue;
        if (rendering->pendingWriter->write(renderedLinesPerStep))
            more = true;
        else
            takePending(*rendering);
    }
    if (!more)
        m_renderTimer->stop();
}

void ViewerMarkdownView::takePending(Rendering &rendering)
{
    // The complete document takes the place of the beginning, which is held until the end of the
    // method because the view may still show it. The writer moves along with its document, so the
    // anchor indexes keep matching the text.
    QTextDocument *beginning = std::exchange(rendering.document, std::exchange(rendering.pendingDocument, nullptr));
    rendering.writer = std::move(rendering.pendingWriter);
    // A rendering that is not on screen is swapped without touching the view.
    if (m_rendered->document() == beginning) {
        // The whole text starts as its beginning did, so the place the reader scrolled to
        // is the same; the new text is laid out that far before going back there.
        QScrollBar *bar = m_rendered->verticalScrollBar();
        const int place = bar->value();
        const QPoint corner(0, 0);
        // Taken from the old document before the swap. Its position names the same block in the
        // new one, and asking for that block's rectangle makes the layout reach it; a scroll bar
        // whose range is still short would clamp the restored value.
        const QTextCursor atTop = m_rendered->cursorForPosition(corner);
        m_rendered->setDocument(rendering.document);
        rendering.document->documentLayout()->blockBoundingRect(rendering.document->findBlock(atTop.position()));
        bar->setValue(place);
    }
    retire(beginning);
}

void ViewerMarkdownView::activateAnchor(const QUrl &url)
{
    bool ok = false;
    // The path is an index into the writer's lists: with three code blocks, a copy anchor with
    // path "2" copies the third, while "3" or a path that is no number does nothing.
    const qsizetype index = url.path().toLongLong(&ok);
    if (!ok || index < 0)
        return;
    if (!m_shown)
        return;
    if (!m_shown->writer)
        return;
    const RenderedMarkdown &anchors = m_shown->writer->rendered();
    if (url.scheme() == markdownCopyScheme && index < anchors.codeBlocks.size())
        m_actions.copyText(anchors.codeBlocks[index]);
    else if (url.scheme() == markdownLinkScheme && index < anchors.links.size())
        emit linkActivated(anchors.links[index]);
}

} // namespace qm
