#pragma once

// The text rules every viewer content shares: the search query, line splitting, the
// filter and its empty result, and a file's type.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

namespace qm {

// The search text without white space and line breaks at either end; empty filters
// nothing.
QString viewerSearchQuery(QStringView searchText);

// The lines of a text, split at line feeds with empty lines kept (a final line feed
// gives a last, empty line; an empty text one empty line). A carriage return before a
// line feed is dropped, so files with CR LF line ends show as lines too.
QStringList viewerTextLines(QStringView text);
// The rows of a numbered view: the same lines, except that a final line feed ends the
// last line instead of starting an empty one, so a file of 12 lines shows 12 rows.
QStringList viewerRowLines(QStringView text);

// The lines of `content` that contain the query (LocaleTextQuery: letter case ignored
// by the user's locale, accents counted), joined by line feeds; the content
// unchanged for an empty query, the empty text when nothing matches.
QString filteredMarkdownContent(const QString &content, QStringView query);

// `No matches for "query"`.
QString noMatchesText(QStringView query);

// The lower-cased extension of the path's last component; empty without a dot.
QString viewerFileType(QStringView path);

} // namespace qm
