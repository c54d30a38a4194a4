#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm {

// A run of one line's text with its inline style.
struct MarkdownSpan {
    QString text;
    bool strong = false;
    bool emphasis = false;
    bool code = false;
    // The destination of a link, as written; empty for no link.
    QString link;
    bool operator==(const MarkdownSpan &) const = default;
};

// Inline Markdown of one line: `code`, **strong** and __strong__, *emphasis* and
// _emphasis_ (not inside words), [links](destination) and backslash escapes. Every other
// character, white space and block markers included, stays as written; a marker without
// its partner is literal text.
QList<MarkdownSpan> markdownInline(QStringView text);

} // namespace qm
