/*
 * Splits one line of Markdown into styled spans with a single recursive scan. parseRange walks a
 * range, keeps plain text pending from literalStart, and flushes it when a marker proves to have
 * its partner; emphasis and link text are then parsed by a nested call over the inner range.
 * Everything reaches the result through append, in source order. The searches for closing runs
 * share a table of failures that lasts as long as the parser.
 */
#include "ui/viewer/markdown_inline.h"

#include <QtCore/QHash>

#include <algorithm>

namespace qm {

namespace {

// Deeper nesting is left literal, so a hostile line cannot exhaust the stack.
constexpr int maxNesting = 16;
// Counted from the "[" up to and including the ")", so text and destination together must fit.
constexpr qsizetype maxLinkLength = 2048;

// Both tests are needed: Unicode classes "*" and "_" as punctuation, but "+", "<" and "`" as
// symbols.
bool isAsciiPunctuation(QChar c)
{
    return c.unicode() < 128 && (c.isPunct() || c.isSymbol());
}

struct Style {
    bool strong = false;
    bool emphasis = false;
    QString link;
};

// Good for one line: parse() moves the spans out. It holds only a view, so the text must outlive
// the parser, while the spans own copies.
class InlineParser {
public:
    explicit InlineParser(QStringView text) : m_text(text) {}

    QList<MarkdownSpan> parse()
    {
        parseRange(0, m_text.size(), Style{}, 0, true);
        return std::move(m_spans);
    }

private:
    // Text in the same style as the last span is joined to it, so the three pieces of "a\*b" come
    // out as one span "a*b". Empty pieces add nothing.
    void append(QStringView text, const Style &style, bool code = false)
    {
        if (text.isEmpty())
            return;
        if (!m_spans.isEmpty()) {
            MarkdownSpan &last = m_spans.last();
            if (last.strong == style.strong && last.emphasis == style.emphasis && last.code == code
                && last.link == style.link) {
                last.text += text;
                return;
            }
        }
        m_spans.append({text.toString(), style.strong, style.emphasis, code, style.link});
    }

    qsizetype runLength(qsizetype at, QChar c, qsizetype end) const
    {
        qsizetype length = 0;
        while (at + length < end && m_text[at + length] == c)
            ++length;
        return length;
    }

    // The start of the next run of exactly `length` backticks, or -1.
    qsizetype codeSpanCloser(qsizetype from, qsizetype length, qsizetype end)
    {
        return closer(u'`', length, from, end, [](qsizetype, qsizetype) { return true; });
    }

    // The next run of exactly `length` delimiters from `from` that passes `accepts`, or
    // -1. Whether a run closes never depends on its opener, so a failed search is
    // remembered: later openers of the same kind fail at once, which keeps long lines of
    // unmatched markers linear.
    template <typename Accepts>
    qsizetype closer(QChar delimiter, qsizetype length, qsizetype from, qsizetype end, Accepts accepts)
    {
        // The end is part of the key because nested ranges stop earlier: a closer missing inside
        // one range may exist in the range around it.
        const QString key = QString(delimiter) + QString::number(length) + u'|' + QString::number(end);
        const auto failed = m_failedFrom.constFind(key);
        // A search starting further on covers only part of the stretch that already failed.
        // Searches from before it still run, so the entry holds the earliest failed start.
        if (failed != m_failedFrom.cend() && from >= *failed)
            return -1;
        for (qsizetype at = from; at < end;) {
            if (m_text[at] != delimiter) {
                ++at;
                continue;
            }
            const qsizetype run = runLength(at, delimiter, end);
            if (run == length && accepts(at, run))
                return at;
            // Steps over the whole run, so the tail of a longer one is not taken for a match: in
            // "`a``" the last backtick does not close the first.
            at += run;
        }
        m_failedFrom.insert(key, from);
        return -1;
    }

    // An opener needs a non-space right after it within the range, which leaves the "*" in "2 * 3"
    // literal.
    bool leftFlanking(qsizetype at, qsizetype length, qsizetype end) const
    {
        return at + length < end && !m_text[at + length].isSpace();
    }

    // The closing run for an emphasis opener, or -1: it follows a non-space, and "_"
    // closes only at a word's end.
    qsizetype emphasisCloser(QChar delimiter, qsizetype length, qsizetype from, qsizetype end)
    {
        return closer(delimiter, length, from, end, [&](qsizetype at, qsizetype run) {
            const bool wordFollows = at + run < end && m_text[at + run].isLetterOrNumber();
            return !m_text[at - 1].isSpace() && (delimiter != u'_' || !wordFollows);
        });
    }

    // "[text](destination)" at `at`: the end of the text, the destination's range and
    // the end of the whole link; false when it is not one.
    bool link(qsizetype at, qsizetype end, qsizetype &textEnd, qsizetype &destinationStart, qsizetype &linkEnd) const
    {
        // Links longer than this are not looked for, so a line of many "[" stays linear.
        end = std::min(end, at + maxLinkLength);
        // Counts nested brackets so that the "]" matching the first "[" ends the text. In "[a](b)"
        // at 0, textEnd is 2, destinationStart 4 and linkEnd 6. The results are meaningful only
        // when true is returned.
        int depth = 0;
        for (qsizetype i = at; i < end; ++i) {
            const QChar c = m_text[i];
            if (c == u'\\') {
                ++i;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                if (i + 1 >= end || m_text[i + 1] != u'(')
                    return false;
                textEnd = i;
                destinationStart = i + 2;
                for (qsizetype j = destinationStart; j < end; ++j) {
                    // The first ")" ends the destination. An empty destination or one with white
                    // space makes the whole thing no link.
                    if (m_text[j] == u')') {
                        linkEnd = j + 1;
                        return j > destinationStart;
                    }
                    if (m_text[j].isSpace())
                        return false;
                }
                return false;
            }
        }
        return false;
    }

    // Parses [begin, end) in the given style; depth grows with each nested link or emphasis.
    // literalStart marks the first character not yet written, and each branch that consumes a
    // marker must move it along with `at`.
    void parseRange(qsizetype begin, qsizetype end, const Style &style, int depth, bool linksAllowed)
    {
        qsizetype literalStart = begin;
        auto flush = [&](qsizetype upTo) {
            append(m_text.mid(literalStart, upTo - literalStart), style);
        };
        qsizetype at = begin;
        while (at < end) {
            const QChar c = m_text[at];
            if (c == u'\\' && at + 1 < end && isAsciiPunctuation(m_text[at + 1])) {
                flush(at);
                append(m_text.mid(at + 1, 1), style);
                at += 2;
                literalStart = at;
                continue;
            }
            if (c == u'`') {
                const qsizetype run = runLength(at, u'`', end);
                const qsizetype closing = codeSpanCloser(at + run, run, end);
                // The whole run is skipped and stays pending as literal text; stepping by one
                // would retry its tail as a shorter opener.
                if (closing < 0) {
                    at += run;
                    continue;
                }
                flush(at);
                // Code is taken raw: escapes and markers inside it are not interpreted.
                append(m_text.mid(at + run, closing - at - run), style, true);
                at = closing + run;
                literalStart = at;
                continue;
            }
            if (c == u'[' && linksAllowed && depth < maxNesting) {
                qsizetype textEnd = 0;
                qsizetype destinationStart = 0;
                qsizetype linkEnd = 0;
                if (link(at, end, textEnd, destinationStart, linkEnd)) {
                    flush(at);
                    Style inner = style;
                    inner.link = m_text.mid(destinationStart, linkEnd - 1 - destinationStart).toString();
                    // Links are off inside link text, so a span never has two destinations;
                    // emphasis and code still work there.
                    parseRange(at + 1, textEnd, inner, depth + 1, false);
                    at = linkEnd;
                    literalStart = at;
                    continue;
                }
            }
            if ((c == u'*' || c == u'_') && depth < maxNesting) {
                const qsizetype run = runLength(at, c, end);
                const bool wordBefore = at > begin && m_text[at - 1].isLetterOrNumber();
                bool matched = false;
                if (leftFlanking(at, run, end) && !(c == u'_' && wordBefore)) {
                    // Tries the longest marker first: three is strong and emphasis, two strong,
                    // one emphasis. The innermost markers of the run open, and any left over are
                    // literal: "***a**" gives a plain "*" and a strong "a".
                    for (qsizetype length = std::min<qsizetype>(run, 3); length >= 1 && !matched; --length) {
                        // The extra one keeps at least one character between the markers, and lets
                        // the closer look at the character before a run without leaving the text.
                        const qsizetype closing = emphasisCloser(c, length, at + run + 1, end);
                        if (closing < 0)
                            continue;
                        flush(at + run - length);
                        Style inner = style;
                        inner.strong = inner.strong || length >= 2;
                        inner.emphasis = inner.emphasis || length != 2;
                        parseRange(at + run, closing, inner, depth + 1, linksAllowed);
                        at = closing + length;
                        literalStart = at;
                        matched = true;
                    }
                }
                if (!matched)
                    at += run;
                continue;
            }
            ++at;
        }
        flush(end);
    }

    QStringView m_text;
    QList<MarkdownSpan> m_spans;
    // Delimiter, run length and range end, mapped to the earliest position from which no closer
    // was found.
    QHash<QString, qsizetype> m_failedFrom;
};

} // namespace

QList<MarkdownSpan> markdownInline(QStringView text)
{
    return InlineParser(text).parse();
}

} // namespace qm
