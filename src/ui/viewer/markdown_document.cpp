/*
 * Writes Markdown into a QTextDocument piece by piece, so that a long text can be spread over
 * several calls. The text is split into blocks up front. MarkdownWriter then walks them with a
 * cursor and a block and line position that last from one call to the next, making one paragraph
 * per prose line and two per code block. Along the way it collects link targets, code texts and
 * the paragraph numbers of code blocks, and the anchors in the document refer to the first two by
 * index. MarkdownDocumentWriter wraps this and prepares the document first, and
 * buildRenderedMarkdown runs it to the end in one go.
 */
#include "ui/viewer/markdown_document.h"

#include "ui/kit/symbol_icon.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_color.h"
#include "ui/viewer/markdown_blocks.h"
#include "ui/viewer/markdown_code_block.h"
#include "ui/viewer/markdown_inline.h"

#include <QtCore/QHash>
#include <QtCore/QUrl>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <algorithm>
#include <limits>

namespace qm {

namespace {

// Space above every block but the first, and the gap between a marker and its text.
constexpr double blockSpacing = 12;
constexpr double markerGap = 8;

// The font size and colour of a heading, and the margins above and below it.
struct HeadingLook {
    double size;
    ThemeColorRole color;
    double opacity;
    double above;
    double below;
};
// Indexed by level minus 1, so there must be one entry for each of the six levels.
constexpr HeadingLook headingLooks[] = {
    {18, ThemeColorRole::text1, 1, 0, 4},   {15, ThemeColorRole::text1, 1, 2, 0},
    {13, ThemeColorRole::text1, 1, 0, 0},   {12, ThemeColorRole::text1, 0.95, 0, 0},
    {11, ThemeColorRole::text2, 1, 0, 0},   {10, ThemeColorRole::text2, 1, 0, 0},
};

QTextCharFormat textFormat(const QFont &font, const QColor &color)
{
    QTextCharFormat format;
    // Sets every font property, including those the font leaves open, so nothing is filled in from
    // the document's defaults.
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(color);
    return format;
}

// Every format the writer uses, made once per document rather than once per line.
struct MarkdownFormats {
    // Fonts and colours are resolved here and then fixed. After a theme change, text has to be
    // written again by a new writer to take on the new look.
    MarkdownFormats(const ThemeManager &manager)
    {
        const ThemeDefinition &theme = manager.current();
        auto color = [&theme](ThemeColorRole role, double opacity = 1) { return ThemeColor{role, opacity}.resolved(theme); };
        const QFont body = Theme::displayFont(11, QFont::Normal, {}, manager);
        text = textFormat(body, color(ThemeColorRole::text1));
        paragraph = textFormat(body, color(ThemeColorRole::text1, 0.95));
        quote = textFormat(body, color(ThemeColorRole::text2));
        quoteBar = textFormat(body, color(ThemeColorRole::borderStrong, 0.6));
        // Copied after `text` is filled in, then struck through and recoloured, so the font of a
        // done task matches that of an open one.
        done = text;
        done.setFontStrikeOut(true);
        done.setForeground(color(ThemeColorRole::text3));
        const QFont box = Theme::displayFont(10, QFont::DemiBold, {}, manager);
        doneBox = textFormat(box, color(ThemeColorRole::green));
        openBox = textFormat(box, color(ThemeColorRole::text3));
        // QFontInfo reports the font really in use, whose pixel size is known even when the font
        // was asked for in points.
        boxSize = QFontInfo(box).pixelSize();
        bullet = textFormat(Theme::displayFont(11, QFont::DemiBold, {}, manager), color(ThemeColorRole::text2));
        number = textFormat(Theme::displayFont(10, QFont::Medium, {}, manager), color(ThemeColorRole::text3));
        // Table cells line up only in a monospace font, which is used here when the source views
        // are set to one.
        const QFont table = manager.usesMonospace(QuillmarshMonospaceScope::sourceViews)
            ? Theme::configuredMonospaceFont(10, QFont::Normal, {}, manager)
            : Theme::displayFont(10, QFont::Normal, {}, manager);
        tableRow = textFormat(table, color(ThemeColorRole::text1, 0.9));
        tableSeparator = textFormat(table, color(ThemeColorRole::text3));
        for (int level = 0; level < 6; ++level) {
            const HeadingLook &look = headingLooks[level];
            headings[level] = textFormat(Theme::displayFont(look.size, QFont::DemiBold, {}, manager), color(look.color, look.opacity));
        }
        // Just the families are kept, so inline code takes its size and weight from the text
        // around it.
        codeFamilies = Theme::configuredMonospaceFont(10, QFont::Normal, {}, manager).families();
        surface = color(ThemeColorRole::surface);
        link = color(ThemeColorRole::blue);
        rule = color(ThemeColorRole::borderStrong, 0.4);
        codeLanguage = textFormat(Theme::displayFont(10, QFont::Medium, {}, manager), color(ThemeColorRole::text3));
        codeCopy = textFormat(Theme::displayFont(10, QFont::Medium, {}, manager), color(ThemeColorRole::text2));
        codeText = textFormat(body, color(ThemeColorRole::text1, 0.92));
        codeBar = color(ThemeColorRole::text3, 0.45);
    }

    QTextCharFormat text, paragraph, quote, quoteBar, done, doneBox, openBox, bullet, number, tableRow, tableSeparator;
    QTextCharFormat headings[6];
    QTextCharFormat codeLanguage, codeCopy, codeText;
    QStringList codeFamilies;
    QColor surface, link, rule, codeBar;
    double boxSize = 12;
};

} // namespace

// The writer can stop after any prose line and go on later. Its position, its cursor and the space
// still owed to the current block are all members, so nothing has to be worked out again when it
// resumes.
class MarkdownWriter {
public:
    MarkdownWriter(QTextDocument &document, QStringView text, const ThemeManager &manager)
        : m_cursor(&document), m_formats(manager), m_blocks(parseViewerMarkdownBlocks(text))
    {
    }

    bool finished() const { return m_block >= m_blocks.size(); }
    // Fills up as writing goes on: until finished() is true it covers just the part written so
    // far.
    const RenderedMarkdown &rendered() const { return m_result; }

    // A code block counts as one line per line it holds and is written whole.
    bool write(qsizetype budget)
    {
        // Groups all the insertions of this call into one edit, so the document reports them as
        // one change.
        m_cursor.beginEditBlock();
        while (budget > 0 && !finished()) {
            const ViewerMarkdownBlock &block = m_blocks[m_block];
            // Set at the first line of a block only, so a prose block that is resumed in the
            // middle doesn't get the space a second time.
            if (m_line == 0)
                m_blockTop = m_block == 0 ? 0 : blockSpacing;
            if (const auto *prose = std::get_if<ViewerMarkdownBlock::Prose>(&block.value)) {
                // Prose blocks hold at least one line, so this index is valid for a block just
                // entered.
                writeLine(prose->lines[m_line]);
                --budget;
                if (++m_line < prose->lines.size())
                    continue;
            } else {
                const auto &code = std::get<ViewerMarkdownBlock::Code>(block.value);
                writeCode(code);
                // "a\nb\nc" costs 3 and an empty block 1. The budget may drop below 0 here, which
                // simply ends the loop: with 5 left, a block of 40 lines is still written and
                // leaves -35.
                budget -= code.content.count(u'\n') + 1;
            }
            m_line = 0;
            ++m_block;
        }
        m_cursor.endEditBlock();
        // True while there is more to write. A budget of 0 or less writes nothing and just answers
        // this.
        return !finished();
    }

private:
    // Starts a new paragraph (the document's first one exists already); the first line
    // of a block gets the space between blocks.
    void startBlock(QTextBlockFormat format)
    {
        // Added to the paragraph's own margin. A level 2 heading that opens a later block gets 2 +
        // 12 = 14.
        format.setTopMargin(format.topMargin() + m_blockTop);
        // Spent by the first paragraph, so the others in the block keep their own margins.
        m_blockTop = 0;
        // The document's first paragraph exists already.
        if (m_started)
            m_cursor.insertBlock(format);
        else
            m_cursor.setBlockFormat(format);
        m_started = true;
    }

    // Each span starts from a fresh copy of the base format, so bold or link styling doesn't leak
    // into the span after it. Strong, emphasis, code and link may be combined.
    void insertStyled(QStringView text, const QTextCharFormat &base)
    {
        for (const MarkdownSpan &span : markdownInline(text)) {
            if (!span.strong && !span.emphasis && !span.code && span.link.isEmpty()) {
                m_cursor.insertText(span.text, base);
                continue;
            }
            QTextCharFormat format = base;
            if (span.strong)
                format.setFontWeight(QFont::Bold);
            if (span.emphasis)
                format.setFontItalic(true);
            if (span.code) {
                // The base font's other properties stay, so code in a struck-out task is struck
                // out too.
                format.setFontFamilies(m_formats.codeFamilies);
                format.setBackground(m_formats.surface);
            }
            if (!span.link.isEmpty()) {
                format.setAnchor(true);
                // The anchor holds an index, not the target: the first link is number 0 and its
                // target becomes links[0]. The number has to be taken before the append below, or
                // it would point one too far.
                format.setAnchorHref(markdownLinkScheme + u':' + QString::number(m_result.links.size()));
                // Replaces the base colour, so a link keeps the link colour inside quotes and done
                // tasks too.
                format.setForeground(m_formats.link);
                format.setFontUnderline(true);
                m_result.links.append(span.link);
            }
            m_cursor.insertText(span.text, format);
        }
    }

    // A marker ("•", "3.", a checkbox) `width` wide before text that wraps under itself,
    // not under the marker.
    void startMarkedBlock(double width, double extraVertical = 0)
    {
        // Few distinct markers: their paragraph formats are made once.
        const QString key = QString::number(width) + u'|' + QString::number(extraVertical);
        auto found = m_markedFormats.constFind(key);
        if (found == m_markedFormats.cend()) {
            const double indent = width + markerGap;
            QTextBlockFormat format;
            format.setLeftMargin(indent);
            // The negative indent pulls the first line back to the edge, where the marker stands,
            // and the tab stop brings the text after it to the margin. With a marker 6 wide the
            // indent is 14, and both the first line's text and the wrapped lines start there.
            format.setTextIndent(-indent);
            format.setTabPositions({QTextOption::Tab(indent, QTextOption::LeftTab)});
            format.setTopMargin(extraVertical);
            format.setBottomMargin(extraVertical);
            found = m_markedFormats.insert(key, format);
        }
        startBlock(*found);
    }

    void insertTextMarker(const QString &marker, const QTextCharFormat &format)
    {
        // Measured in the marker's own font, which may differ in size and weight from the text's.
        startMarkedBlock(QFontMetricsF(format.font()).horizontalAdvance(marker));
        m_cursor.insertText(marker + u'\t', format);
    }

    // A task's checkbox: the symbol in the colour of its state, as big as the text
    // around it.
    void insertCheckbox(bool done)
    {
        const QString name = done ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
        const double size = m_formats.boxSize;
        // One name for each state, so all done boxes share one picture and all open ones another.
        const QString resource = QStringLiteral("qm-symbol:") + name;
        // The picture is drawn for the first box of its state only, and later boxes find it in the
        // document.
        if (!m_cursor.document()->resource(QTextDocument::ImageResource, QUrl(resource)).isValid()) {
            const QColor color = done ? m_formats.doneBox.foreground().color() : m_formats.openBox.foreground().color();
            m_cursor.document()->addResource(QTextDocument::ImageResource, QUrl(resource),
                                             SymbolIcon::pixmap(name, QSize(qRound(size), qRound(size)), color, 2));
        }
        // The paragraph must exist before the image goes in, or the box would end up at the end of
        // the line before.
        startMarkedBlock(size, 1);
        QTextImageFormat image;
        image.setName(resource);
        image.setWidth(size);
        image.setHeight(size);
        image.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        m_cursor.insertImage(image);
        // Moves to the tab stop set by startMarkedBlock, as the tab in insertTextMarker does for
        // text markers.
        m_cursor.insertText(QStringLiteral("\t"), m_formats.text);
    }

    // Every kind starts exactly one paragraph before it inserts anything, so a prose line and its
    // paragraph correspond one to one, blank lines included.
    void writeLine(const QString &line)
    {
        using Kind = MarkdownLine::Kind;
        const MarkdownLine parsed = classifyMarkdownLine(line);
        switch (parsed.kind) {
        case Kind::blank: {
            QTextBlockFormat format;
            // A blank line becomes an empty paragraph of fixed height, whatever the font's line
            // height is.
            format.setLineHeight(8, QTextBlockFormat::FixedHeight);
            startBlock(format);
            break;
        }
        case Kind::rule: {
            QTextBlockFormat format;
            format.setTopMargin(6);
            format.setBottomMargin(6);
            // The rule is an empty paragraph of height 1, with a ruler across its full width and a
            // background in the rule's colour.
            format.setLineHeight(1, QTextBlockFormat::FixedHeight);
            format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                               QTextLength(QTextLength::PercentageLength, 100));
            format.setBackground(m_formats.rule);
            startBlock(format);
            break;
        }
        case Kind::heading: {
            // Levels 1 to 6 become indexes 0 to 5. The clamp keeps the index inside both heading
            // tables whatever level comes in.
            const int level = std::clamp(parsed.level, 1, 6) - 1;
            QTextBlockFormat format;
            format.setTopMargin(headingLooks[level].above);
            format.setBottomMargin(headingLooks[level].below);
            startBlock(format);
            m_cursor.insertText(parsed.text, m_formats.headings[level]);
            break;
        }
        case Kind::quote:
            insertTextMarker(QStringLiteral("┃"), m_formats.quoteBar);
            insertStyled(parsed.text, m_formats.quote);
            break;
        case Kind::task:
            insertCheckbox(parsed.done);
            insertStyled(parsed.text, parsed.done ? m_formats.done : m_formats.text);
            break;
        case Kind::bullet:
            insertTextMarker(QStringLiteral("•"), m_formats.bullet);
            insertStyled(parsed.text, m_formats.text);
            break;
        case Kind::numberedItem:
            // The number is shown as written, so "007" gives "007." and nothing is counted up from
            // one item to the next.
            insertTextMarker(parsed.number + u'.', m_formats.number);
            insertStyled(parsed.text, m_formats.text);
            break;
        case Kind::tableRow: {
            // Rows wrap like any other line, so a wide table never widens the document.
            QTextBlockFormat format;
            // A separator row gets no margins of its own and so sits tight between the rows around
            // it.
            if (!parsed.separator) {
                format.setTopMargin(1);
                format.setBottomMargin(1);
            }
            startBlock(format);
            m_cursor.insertText(parsed.text, parsed.separator ? m_formats.tableSeparator : m_formats.tableRow);
            break;
        }
        case Kind::paragraph:
            startBlock(QTextBlockFormat());
            insertStyled(parsed.text, m_formats.paragraph);
            break;
        }
    }

    // A code block: its language and "Copy", then its lines, which never wrap: they are
    // one object that scrolls sideways on its own (MarkdownCodeBlock). Its paragraphs are
    // inset; the view paints the rounded background behind them.
    void writeCode(const ViewerMarkdownBlock::Code &code)
    {
        // Shared base of both paragraphs, so the header and the lines have the same inset on the
        // left and right.
        QTextBlockFormat line;
        line.setNonBreakableLines(true);
        line.setLeftMargin(markdownCodePadding);
        line.setRightMargin(markdownCodePadding);

        const QString language = code.language.isEmpty() ? QStringLiteral("code") : code.language;
        // "Copy" starts 16 after the end of the language name: for a name 30 wide the tab stop is
        // at 46.
        const double copyAt = QFontMetricsF(m_formats.codeLanguage.font()).horizontalAdvance(language) + 16;
        QTextBlockFormat header = line;
        header.setTopMargin(markdownCodePadding);
        header.setBottomMargin(6);
        header.setTabPositions({QTextOption::Tab(copyAt, QTextOption::LeftTab)});
        startBlock(header);
        // Read after startBlock, which has just made the header's paragraph. Before it, the cursor
        // would still be in the paragraph above.
        const int first = m_cursor.block().blockNumber();
        m_cursor.insertText(language + u'\t', m_formats.codeLanguage);
        QTextCharFormat copy = m_formats.codeCopy;
        copy.setAnchor(true);
        // Must be numbered before the append below. The anchor, the entry in codeBlocks and the
        // index given to MarkdownCodeBlock are then the same number, so copying and scrolling
        // refer to the same block.
        copy.setAnchorHref(markdownCopyScheme + u':' + QString::number(m_result.codeBlocks.size()));
        m_cursor.insertText(QStringLiteral("Copy"), copy);
        const int index = int(m_result.codeBlocks.size());
        m_result.codeBlocks.append(code.content);

        QTextBlockFormat lines = line;
        lines.setBottomMargin(markdownCodePadding);
        // Inserted directly: the header has already used up the space between blocks, and the
        // document has its first paragraph by now.
        m_cursor.insertBlock(lines);
        // Qt lays out an inline object in place of this character, and the format's object type
        // leads it to the MarkdownCodeBlock handler.
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                            MarkdownCodeBlock::objectFormat(code.content, index, m_formats.codeText.font(),
                                                            m_formats.codeText.foreground().color(), m_formats.codeBar));
        // The header's paragraph and the one with the lines, as first and last. They always follow
        // each other, as in 4 and 5.
        m_result.codeBlockParagraphs.append({first, m_cursor.block().blockNumber()});
    }

    QTextCursor m_cursor;
    MarkdownFormats m_formats;
    QList<ViewerMarkdownBlock> m_blocks;
    qsizetype m_block = 0;
    // Advances inside prose blocks only and is back at 0 whenever a block is finished.
    qsizetype m_line = 0;
    RenderedMarkdown m_result;
    QHash<QString, QTextBlockFormat> m_markedFormats;
    // Space waiting for the next paragraph, 0 once it has been used.
    double m_blockTop = 0;
    bool m_started = false;
};

namespace {

QTextDocument &prepared(QTextDocument &document, const ThemeManager &manager)
{
    // Everything the document held is dropped, so it can be used again for another text.
    document.clear();
    // Before anything is laid out, so every code block is measured by it.
    MarkdownCodeBlock::install(document);
    document.setDocumentMargin(16);
    document.setDefaultFont(Theme::displayFont(11, QFont::Normal, {}, manager));
    return document;
}

} // namespace

// prepared() runs as an argument, so the document is already empty and has its handler when the
// writer puts its cursor into it. Nothing is written until write() is called.
MarkdownDocumentWriter::MarkdownDocumentWriter(QTextDocument &document, QStringView text, const ThemeManager &manager)
    : m_writer(std::make_unique<MarkdownWriter>(prepared(document, manager), text, manager))
{
}

// Defined where MarkdownWriter is a complete type, which std::unique_ptr needs in order to delete
// it.
MarkdownDocumentWriter::~MarkdownDocumentWriter() = default;

bool MarkdownDocumentWriter::write(qsizetype lines)
{
    return m_writer->write(lines);
}

bool MarkdownDocumentWriter::finished() const
{
    return m_writer->finished();
}

// The reference points into the writer, so it ends with this object and its contents change with
// further calls to write().
const RenderedMarkdown &MarkdownDocumentWriter::rendered() const
{
    return m_writer->rendered();
}

RenderedMarkdown buildRenderedMarkdown(QTextDocument &document, QStringView text, const ThemeManager &manager)
{
    MarkdownDocumentWriter writer(document, text, manager);
    // The budget is so large that one pass normally does it all, and an empty text ends the loop
    // at its first test.
    while (writer.write(std::numeric_limits<qsizetype>::max())) {
    }
    // Returned by value, as the writer that owns the result goes away here.
    return writer.rendered();
}

} // namespace qm
