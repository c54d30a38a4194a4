/*
 * Measures and cuts text by grapheme, taking a shortcut where each UTF-16 unit is one character
 * and otherwise walking the boundaries a QTextBoundaryFinder reports.
 */
#include "base/characters.h"

#include <QtCore/QTextBoundaryFinder>

namespace qm {

namespace {

bool isPlainAscii(QStringView text)
{
    for (QChar c : text) {
        // CR LF is one grapheme, so a CR keeps us on the slow path.
        if (c.unicode() >= 0x80 || c == u'\r')
            return false;
    }
    return true;
}

} // namespace

qsizetype characterCount(QStringView text)
{
    if (isPlainAscii(text))
        return text.size();
    // For "a\r\nb" the boundaries found are 1, 3 and 4, so the count is 3; the -1 after the last
    // one ends the loop.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString prefixCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return QString();
    if (isPlainAscii(text))
        return text.left(count).toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out before `count` characters were seen, so all of it is the prefix.
        if (next == -1)
            return text.toString();
        position = next;
        ++seen;
    }
    return text.left(position).toString();
}

QString suffixCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return QString();
    if (isPlainAscii(text))
        return text.right(count).toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.toEnd();
    qsizetype seen = 0;
    qsizetype position = text.size();
    while (seen < count) {
        const qsizetype previous = finder.toPreviousBoundary();
        // Reaching 0 means every character is taken, so the whole text is the answer. For the last
        // 2 characters of "a\r\nb", `position` goes from 4 to 3 to 1, and the cut at 1 keeps CR LF
        // together.
        if (previous <= 0)
            return text.toString();
        position = previous;
        ++seen;
    }
    return text.mid(position).toString();
}

} // namespace qm
