/*
 * Splits and trims text through views, copying only what is returned as QString.
 */
#include "probes/text_lines.h"

namespace qm {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

QStringList splitLines(QStringView text, Qt::SplitBehavior behavior)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (!isLineBreak(c))
            continue;
        // With empty parts skipped, a break right at `start` adds nothing.
        if (behavior == Qt::KeepEmptyParts || i > start)
            lines.append(text.mid(start, i - start).toString());
        // Steps over the line feed of a CR LF pair: in "a\r\nb" the next line starts at 3, with no
        // empty line between.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // When empty parts are kept, text ending in a break yields a last empty line, so "a\n" gives
    // "a" and "". Empty text gives no lines either way.
    if (start < size || (behavior == Qt::KeepEmptyParts && !text.isEmpty()))
        lines.append(text.mid(start).toString());
    return lines;
}

QString trimmedText(QStringView text)
{
    return text.trimmed().toString();
}

QStringView trimmedSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    // `begin` never passes `end`, so text of blanks alone gives an empty view. The view points
    // into the caller's text.
    return text.sliced(begin, end - begin);
}

} // namespace qm
