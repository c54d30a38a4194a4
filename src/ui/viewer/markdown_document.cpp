#include "ui/viewer/markdown_document.h"

#include "ui/theme/theme.h"
#include "ui/theme/theme_color.h"
#include "ui/viewer/markdown_blocks.h"
#include "ui/viewer/markdown_inline.h"
#include "ui/viewer/viewer_style.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextTable>

namespace qm {

namespace {

constexpr double blockSpacing = 12;
constexpr double markerGap = 8;

struct HeadingLook {
    double size;
    ThemeColorRole color;
    double opacity;
    double above;
    double below;
};
constexpr HeadingLook headingLooks[] = {
    {18, ThemeColorRole::text1, 1, 0, 4},   {15, ThemeColorRole::text1, 1, 2, 0},
    {13, ThemeColorRole::text1, 1, 0, 0},   {12, ThemeColorRole::text1, 0.95, 0, 0},
    {11, ThemeColorRole::text2, 1, 0, 0},   {10, ThemeColorRole::text2, 1, 0, 0},
};

QTextCharFormat textFormat(const QFont &font, const QColor &color)
{
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(color);
    return format;
}

class MarkdownWriter {
public:
    MarkdownWriter(QTextDocument &document, const ThemeManager &manager)
        : m_cursor(&document), m_manager(manager), m_theme(manager.current()),
          m_body(Theme::displayFont(11, QFont::Normal, {}, manager)),
          m_code(Theme::configuredMonospaceFont(10, QFont::Normal, {}, manager))
    {
    }

    RenderedMarkdown write(QStringView text)
    {
        m_cursor.beginEditBlock();
        bool first = true;
        for (const ViewerMarkdownBlock &block : parseViewerMarkdownBlocks(text)) {
            m_blockTop = first ? 0 : blockSpacing;
            if (const auto *prose = std::get_if<ViewerMarkdownBlock::Prose>(&block.value)) {
                for (const QString &line : prose->lines)
                    writeLine(line);
            } else {
                writeCode(std::get<ViewerMarkdownBlock::Code>(block.value));
            }
            first = false;
        }
        m_cursor.endEditBlock();
        return std::move(m_result);
    }

private:
    QColor color(ThemeColorRole role, double opacity = 1) const { return ThemeColor{role, opacity}.resolved(m_theme); }

    // Starts a new paragraph (the document's first one is reused); the first line of a
    // block gets the space between blocks.
    void startBlock(QTextBlockFormat format)
    {
        format.setTopMargin(format.topMargin() + m_blockTop);
        m_blockTop = 0;
        // The document's first paragraph, and the one that follows a table, exist already.
        if (m_started && !m_afterTable)
            m_cursor.insertBlock(format);
        else
            m_cursor.setBlockFormat(format);
        m_started = true;
        m_afterTable = false;
    }

    void insertStyled(QStringView text, const QTextCharFormat &base)
    {
        for (const MarkdownSpan &span : markdownInline(text)) {
            QTextCharFormat format = base;
            if (span.strong)
                format.setFontWeight(QFont::Bold);
            if (span.emphasis)
                format.setFontItalic(true);
            if (span.code) {
                format.setFontFamilies(m_code.families());
                format.setBackground(color(ThemeColorRole::surface));
            }
            if (!span.link.isEmpty()) {
                format.setAnchor(true);
                format.setAnchorHref(markdownLinkScheme + u':' + QString::number(m_result.links.size()));
                format.setForeground(color(ThemeColorRole::blue));
                format.setFontUnderline(true);
                m_result.links.append(span.link);
            }
            m_cursor.insertText(span.text, format);
        }
    }

    // A marker ("•", "3.", a checkbox) before text that wraps under itself, not under
    // the marker.
    void startMarkedBlock(const QString &marker, const QTextCharFormat &markerFormat, double extraVertical = 0)
    {
        const double indent = QFontMetricsF(markerFormat.font()).horizontalAdvance(marker) + markerGap;
        QTextBlockFormat format;
        format.setLeftMargin(indent);
        format.setTextIndent(-indent);
        format.setTabPositions({QTextOption::Tab(0, QTextOption::LeftTab)});
        format.setTopMargin(extraVertical);
        format.setBottomMargin(extraVertical);
        startBlock(format);
        m_cursor.insertText(marker + u'\t', markerFormat);
    }

    void writeLine(const QString &line)
    {
        using Kind = MarkdownLine::Kind;
        const MarkdownLine parsed = classifyMarkdownLine(line);
        const QTextCharFormat body = textFormat(m_body, color(ThemeColorRole::text1));
        switch (parsed.kind) {
        case Kind::blank: {
            QTextBlockFormat format;
            format.setLineHeight(8, QTextBlockFormat::FixedHeight);
            startBlock(format);
            break;
        }
        case Kind::rule: {
            QTextBlockFormat format;
            format.setTopMargin(6);
            format.setBottomMargin(6);
            format.setLineHeight(1, QTextBlockFormat::FixedHeight);
            format.setBackground(color(ThemeColorRole::borderStrong, 0.4));
            startBlock(format);
            break;
        }
        case Kind::heading: {
            const HeadingLook &look = headingLooks[std::clamp(parsed.level, 1, 6) - 1];
            QTextBlockFormat format;
            format.setTopMargin(look.above);
            format.setBottomMargin(look.below);
            startBlock(format);
            m_cursor.insertText(parsed.text, textFormat(Theme::displayFont(look.size, QFont::DemiBold, {}, m_manager),
                                                        color(look.color, look.opacity)));
            break;
        }
        case Kind::quote: {
            startMarkedBlock(QStringLiteral("┃"), textFormat(m_body, color(ThemeColorRole::borderStrong, 0.6)));
            insertStyled(parsed.text, textFormat(m_body, color(ThemeColorRole::text2)));
            break;
        }
        case Kind::task: {
            const QFont box = Theme::displayFont(10, QFont::DemiBold, {}, m_manager);
            startMarkedBlock(parsed.done ? QStringLiteral("☑") : QStringLiteral("☐"),
                             textFormat(box, color(parsed.done ? ThemeColorRole::green : ThemeColorRole::text3)), 1);
            QTextCharFormat format = body;
            if (parsed.done) {
                format.setFontStrikeOut(true);
                format.setForeground(color(ThemeColorRole::text3));
            }
            insertStyled(parsed.text, format);
            break;
        }
        case Kind::bullet:
            startMarkedBlock(QStringLiteral("•"),
                             textFormat(Theme::displayFont(11, QFont::DemiBold, {}, m_manager), color(ThemeColorRole::text2)));
            insertStyled(parsed.text, body);
            break;
        case Kind::numberedItem:
            startMarkedBlock(parsed.number + u'.',
                             textFormat(Theme::displayFont(10, QFont::Medium, {}, m_manager), color(ThemeColorRole::text3)));
            insertStyled(parsed.text, body);
            break;
        case Kind::tableRow: {
            QTextBlockFormat format;
            format.setNonBreakableLines(true);
            if (!parsed.separator) {
                format.setTopMargin(1);
                format.setBottomMargin(1);
            }
            startBlock(format);
            const QFont font = m_manager.usesMonospace(QuillmarshMonospaceScope::sourceViews)
                ? Theme::configuredMonospaceFont(10, QFont::Normal, {}, m_manager)
                : Theme::displayFont(10, QFont::Normal, {}, m_manager);
            m_cursor.insertText(parsed.text, textFormat(font, parsed.separator ? color(ThemeColorRole::text3)
                                                                                : color(ThemeColorRole::text1, 0.9)));
            break;
        }
        case Kind::paragraph:
            startBlock(QTextBlockFormat());
            insertStyled(parsed.text, textFormat(m_body, color(ThemeColorRole::text1, 0.95)));
            break;
        }
    }

    void writeCode(const ViewerMarkdownBlock::Code &code)
    {
        QTextTableFormat table;
        table.setBorder(0);
        table.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        table.setCellSpacing(0);
        table.setCellPadding(6);
        table.setPadding(6);
        table.setMargin(0);
        table.setTopMargin(m_blockTop);
        m_blockTop = 0;
        table.setBackground(color(ThemeColorRole::surface));
        table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QTextTable *frame = m_cursor.insertTable(2, 2, table);
        frame->mergeCells(1, 0, 1, 2);

        QTextCursor language = frame->cellAt(0, 0).firstCursorPosition();
        language.insertText(code.language.isEmpty() ? QStringLiteral("code") : code.language,
                            textFormat(Theme::displayFont(10, QFont::Medium, {}, m_manager), color(ThemeColorRole::text3)));

        QTextCursor copy = frame->cellAt(0, 1).firstCursorPosition();
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        copy.setBlockFormat(right);
        QTextCharFormat copyFormat = textFormat(Theme::displayFont(10, QFont::Medium, {}, m_manager), color(ThemeColorRole::text2));
        copyFormat.setAnchor(true);
        copyFormat.setAnchorHref(markdownCopyScheme + u':' + QString::number(m_result.codeBlocks.size()));
        copy.insertText(QStringLiteral("Copy"), copyFormat);
        m_result.codeBlocks.append(code.content);

        QTextCursor body = frame->cellAt(1, 0).firstCursorPosition();
        QTextBlockFormat line;
        line.setNonBreakableLines(true);
        body.setBlockFormat(line);
        const QTextCharFormat codeFormat = textFormat(m_body, color(ThemeColorRole::text1, 0.92));
        bool firstLine = true;
        for (QStringView codeLine : QStringView(code.content).split(u'\n')) {
            if (!firstLine)
                body.insertBlock(line);
            body.insertText(codeLine.toString(), codeFormat);
            firstLine = false;
        }
        // The cursor goes to the empty paragraph that follows the table.
        m_cursor.movePosition(QTextCursor::End);
        m_started = true;
        m_afterTable = true;
    }

    QTextCursor m_cursor;
    const ThemeManager &m_manager;
    const ThemeDefinition &m_theme;
    QFont m_body;
    QFont m_code;
    RenderedMarkdown m_result;
    double m_blockTop = 0;
    bool m_started = false;
    bool m_afterTable = false;
};

} // namespace

RenderedMarkdown buildRenderedMarkdown(QTextDocument &document, QStringView text, const ThemeManager &manager)
{
    document.clear();
    document.setDocumentMargin(16);
    document.setDefaultFont(Theme::displayFont(11, QFont::Normal, {}, manager));
    return MarkdownWriter(document, manager).write(text);
}

} // namespace qm
