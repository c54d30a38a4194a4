/*
 * Turns search input and file text into the strings and rows that are shown. Row splitting and
 * filtering both build on viewerTextLines.
 */
#include "ui/viewer/viewer_text.h"

#include "base/locale_text_query.h"

namespace qm {

QString viewerSearchQuery(QStringView searchText)
{
    return searchText.trimmed().toString();
}

QStringList viewerTextLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', start);
        // A length of -1 takes the rest. For "a\r\nb" the first end is 2, "a\r" loses its carriage
        // return, and the next start is 3.
        QStringView line = text.mid(start, end < 0 ? -1 : end - start);
        if (end >= 0 && line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line.toString());
        if (end < 0)
            return lines;
        start = end + 1;
    }
}

QStringList viewerRowLines(QStringView text)
{
    QStringList lines = viewerTextLines(text);
    // The size check keeps the one empty line of an empty text, while "a\n" drops from two lines
    // to one.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString filteredMarkdownContent(const QString &content, QStringView query)
{
    if (query.isEmpty())
        return content;
    const LocaleTextQuery matcher(query.toString());
    QStringList kept;
    for (const QString &line : viewerTextLines(content)) {
        if (matcher.isFoundIn(line))
            kept.append(line);
    }
    return kept.join(u'\n');
}

QString noMatchesText(QStringView query)
{
    return QStringLiteral("No matches for \"") + query.toString() + u'"';
}

QString viewerFileType(QStringView path)
{
    // Without a slash, -1 + 1 keeps the whole path. "a.b/README" gives an empty type, "x.tar.gz"
    // gives "gz".
    const QStringView name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    return name.mid(dot + 1).toString().toLower();
}

} // namespace qm
