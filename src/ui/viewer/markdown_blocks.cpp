/*
 * Splits text into prose and fenced code blocks, and sorts single prose lines into headings,
 * items, table rows and the like. The splitter gathers lines in one of two lists, depending on
 * whether a fence is open, and empties a list into a block when a fence or the end of the text is
 * reached. The classifier works apart from it, on one line at a time, and takes the first test
 * that matches, so the order of its tests is part of the grammar.
 */
#include "ui/viewer/markdown_blocks.h"

#include "ui/viewer/viewer_text.h"

#include <QtCore/QRegularExpression>

namespace qm {

namespace {

// Covers the no-break space too, but not line feeds or carriage returns.
bool isMarkdownSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

const QString fence = QStringLiteral("```");

struct HeadingMarker {
    const char16_t *prefix;
    int level;
};
// The blank in each prefix keeps them exclusive: "## x" doesn't start with "# ", so the order here
// is free, and "#x" or seven hashes are no heading.
constexpr HeadingMarker headingMarkers[] = {
    {u"# ", 1}, {u"## ", 2}, {u"### ", 3}, {u"#### ", 4}, {u"##### ", 5}, {u"###### ", 6},
};

} // namespace

// The result is a view into the caller's characters and must not outlive them.
QStringView markdownTrimmed(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isMarkdownSpace(line[begin]))
        ++begin;
    while (end > begin && isMarkdownSpace(line[end - 1]))
        --end;
    return line.mid(begin, end - begin);
}

QList<ViewerMarkdownBlock> parseViewerMarkdownBlocks(QStringView text)
{
    QList<ViewerMarkdownBlock> blocks;
    QStringList prose;
    QStringList code;
    QString language;
    bool insideCode = false;
    for (const QString &line : viewerTextLines(text)) {
        const QStringView trimmed = markdownTrimmed(line);
        if (trimmed.startsWith(fence)) {
            // Any fence closes an open block, and text after its backticks is dropped. Two fences
            // with nothing between them still give a code block, with empty content.
            if (insideCode) {
                blocks.append({ViewerMarkdownBlock::Code{language, code.join(u'\n')}});
                code.clear();
                language.clear();
                insideCode = false;
            } else {
                if (!prose.isEmpty()) {
                    blocks.append({ViewerMarkdownBlock::Prose{prose}});
                    prose.clear();
                }
                // "``` cpp " gives "cpp".
                language = markdownTrimmed(trimmed.mid(3)).toString();
                insideCode = true;
            }
            continue;
        }
        (insideCode ? code : prose).append(line);
    }
    if (insideCode)
        blocks.append({ViewerMarkdownBlock::Code{language, code.join(u'\n')}});
    // Opening a fence has already flushed the prose before it, so at most one of these two endings
    // applies and the blocks stay in order.
    if (!prose.isEmpty())
        blocks.append({ViewerMarkdownBlock::Prose{prose}});
    return blocks;
}

bool markdownTableLine(QStringView trimmedLine)
{
    // The count keeps out a lone "|", which is its own start and end.
    return trimmedLine.startsWith(u'|') && trimmedLine.endsWith(u'|') && trimmedLine.count(u'|') >= 2;
}

// "|---|:--|" passes, but "| |" doesn't, as it has no dash.
bool markdownTableSeparatorLine(QStringView trimmedLine)
{
    bool hasDash = false;
    for (QChar c : trimmedLine) {
        if (c == u'-')
            hasDash = true;
        else if (c != u'|' && c != u':' && !c.isSpace())
            return false;
    }
    return hasDash;
}

MarkdownLine classifyMarkdownLine(const QString &line)
{
    using Kind = MarkdownLine::Kind;
    const QStringView t = markdownTrimmed(line);
    if (t.isEmpty())
        return {Kind::blank};
    if (t == u"---" || t == u"***")
        return {Kind::rule};
    for (const HeadingMarker &marker : headingMarkers) {
        if (t.startsWith(marker.prefix)) {
            // Skips the hashes and the blank: "### Fix" is level 3 and the text starts at 4.
            MarkdownLine heading{Kind::heading, t.mid(marker.level + 1).toString()};
            heading.level = marker.level;
            return heading;
        }
    }
    if (t.startsWith(u"> "))
        return {Kind::quote, t.mid(2).toString()};
    // Tasks must be tested before bullets, since "- [ ] x" also starts with "- ".
    if (t.startsWith(u"- [ ] ") || t.startsWith(u"* [ ] "))
        return {Kind::task, t.mid(6).toString()};
    for (const char16_t *done : {u"- [x] ", u"- [X] ", u"* [x] ", u"* [X] "}) {
        if (t.startsWith(done)) {
            MarkdownLine task{Kind::task, t.mid(6).toString()};
            task.done = true;
            return task;
        }
    }
    if (t.startsWith(u"- ") || t.startsWith(u"* "))
        return {Kind::bullet, t.mid(2).toString()};
    static const QRegularExpression numbered(QStringLiteral(R"(^([0-9]+)\.\s+(.*)$)"));
    // Trimming has removed trailing blanks, so a bare "3." fails here and becomes a paragraph.
    if (const QRegularExpressionMatch match = numbered.match(t); match.hasMatch()) {
        MarkdownLine item{Kind::numberedItem, match.captured(2)};
        item.number = match.captured(1);
        return item;
    }
    if (markdownTableLine(t)) {
        MarkdownLine row{Kind::tableRow, t.toString()};
        row.separator = markdownTableSeparatorLine(t);
        return row;
    }
    return {Kind::paragraph, line};
}

} // namespace qm
