#pragma once

// The viewer's small subset of Markdown: the text is split into prose blocks and fenced
// code blocks, and each prose line is classified on its own (lines are never joined
// into paragraphs or lists).

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <variant>

namespace qm {

struct ViewerMarkdownBlock {
    struct Prose {
        // As written, empty lines included; never empty.
        QStringList lines;
        bool operator==(const Prose &) const = default;
    };
    struct Code {
        QString language;
        // The lines joined by line feeds, none after the last.
        QString content;
        bool operator==(const Code &) const = default;
    };
    std::variant<Prose, Code> value;
    bool operator==(const ViewerMarkdownBlock &) const = default;
};

// Splits at fences (lines whose trimmed form starts with three backticks); an
// unterminated fence keeps the rest of the text as code.
QList<ViewerMarkdownBlock> parseViewerMarkdownBlocks(QStringView text);

// A line without its leading and trailing spaces, tabs and other space separators.
QStringView markdownTrimmed(QStringView line);

bool markdownTableLine(QStringView trimmedLine);
bool markdownTableSeparatorLine(QStringView trimmedLine);

struct MarkdownLine {
    enum class Kind { blank, rule, heading, quote, task, bullet, numberedItem, tableRow, paragraph };
    Kind kind = Kind::paragraph;
    // The text after the marker (headings and table rows are shown as they stand; the
    // paragraph keeps its leading white space).
    QString text;
    // The heading's level, 1 to 6.
    int level = 0;
    // The numbered item's number as written ("007").
    QString number;
    // A done task; a table separator row.
    bool done = false;
    bool separator = false;
    bool operator==(const MarkdownLine &) const = default;
};
MarkdownLine classifyMarkdownLine(const QString &line);

} // namespace qm
