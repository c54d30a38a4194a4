#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <memory>
#include <utility>

QT_BEGIN_NAMESPACE
class QTextDocument;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// Anchors of a rendered document: "qm-link:<n>" for the n-th entry of `links` (the
// destination as written) and "qm-copy:<n>" for the n-th code block's "Copy".
struct RenderedMarkdown {
    QStringList links;
    QStringList codeBlocks;
    // The first and last paragraph (block number) of each code block, in order; the
    // view draws their rounded backgrounds.
    QList<std::pair<int, int>> codeBlockParagraphs;
};

// The space between a code block's rounded background and its text.
inline constexpr double markdownCodePadding = 12;

inline const QString markdownLinkScheme = QStringLiteral("qm-link");
inline const QString markdownCopyScheme = QStringLiteral("qm-copy");

class MarkdownWriter;

// Writes Markdown text into a document, line by line: headings, rules, quotes, tasks,
// bullets, numbered items, table rows and paragraphs with inline styles, and fenced
// code blocks on a surface with their language and a "Copy" link. It writes in steps,
// so a long file shows its beginning at once and the rest follows while the view stays
// responsive. The document must outlive the writer.
class MarkdownDocumentWriter {
public:
    // Empties `document`; colours and fonts are taken from the manager now.
    MarkdownDocumentWriter(QTextDocument &document, QStringView text, const ThemeManager &manager);
    ~MarkdownDocumentWriter();
    MarkdownDocumentWriter(const MarkdownDocumentWriter &) = delete;
    MarkdownDocumentWriter &operator=(const MarkdownDocumentWriter &) = delete;

    // Writes up to `lines` more source lines; false once everything is written.
    bool write(qsizetype lines);
    bool finished() const;
    // The anchors written so far.
    const RenderedMarkdown &rendered() const;

private:
    std::unique_ptr<MarkdownWriter> m_writer;
};

// The whole text written at once.
RenderedMarkdown buildRenderedMarkdown(QTextDocument &document, QStringView text, const ThemeManager &manager);

} // namespace qm
