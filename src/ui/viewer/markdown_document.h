#pragma once

#include <QtCore/QStringList>
#include <QtCore/QStringView>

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
};

inline const QString markdownLinkScheme = QStringLiteral("qm-link");
inline const QString markdownCopyScheme = QStringLiteral("qm-copy");

// Fills `document` (emptied first) with the Markdown text drawn line by line: headings,
// rules, quotes, tasks, bullets, numbered items, table rows and paragraphs with inline
// styles, and fenced code blocks on a surface with their language and a "Copy" link.
RenderedMarkdown buildRenderedMarkdown(QTextDocument &document, QStringView text, const ThemeManager &manager);

} // namespace qm
