/*
 * Checks the steps from markdown text to what a reader sees and can open. A text is first split
 * into prose and code blocks, a prose line is then given a kind, and its text is cut into styled
 * spans. Link destinations are resolved separately, against the document's path and the project
 * folder, and come out as a web address, a project file or nothing. A search filter works on the
 * raw text, before any of this structure exists.
 */
#include "ui/kit/symbol_icon.h"
#include "ui/viewer/markdown_blocks.h"
#include "ui/viewer/markdown_inline.h"
#include "ui/viewer/markdown_links.h"
#include "ui/viewer/viewer_text.h"

#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Block = ViewerMarkdownBlock;

// Blocks are compared line by line, so a blank line has to be listed as an empty string.
Block prose(QStringList lines)
{
    return {Block::Prose{std::move(lines)}};
}

// The content leaves out both fence lines and the line feed before the closing one. An empty
// language stands for a bare fence.
Block code(const QString &language, const QString &content)
{
    return {Block::Code{language, content}};
}

TEST(MarkdownBlocks, FencesSplitProseFromCode)
{
    // Any line that starts with a fence closes an open block, so ```js ends the code and its js is
    // dropped. Four backticks are a fence followed by the language "`". A block that is never
    // closed runs to the end of the text. Fences may be indented, but the code between them keeps
    // its own indentation, and two fences in a row give an empty block with no prose in between.
    const struct {
        const char16_t *text;
        QList<Block> blocks;
    } cases[] = {
        {u"a\n```sh\nx = 1\n```\nb",
         {prose({QStringLiteral("a")}), code(QStringLiteral("sh"), QStringLiteral("x = 1")), prose({QStringLiteral("b")})}},
        {u"a\n```\nnever closed\n  indented", {prose({QStringLiteral("a")}), code(QString(), QStringLiteral("never closed\n  indented"))}},
        {u"```\nx\n```js\ny", {code(QString(), QStringLiteral("x")), prose({QStringLiteral("y")})}},
        {u"````\n```", {code(QStringLiteral("`"), QString())}},
        {u"  ```py\n    code\n  ```\n```\n```", {code(QStringLiteral("py"), QStringLiteral("    code")), code(QString(), QString())}},
        {u"", {prose({QString()})}},
        {u"a\n\nb\n", {prose({QStringLiteral("a"), QString(), QStringLiteral("b"), QString()})}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseViewerMarkdownBlocks(c.text), c.blocks) << QStringView(c.text).toString().toStdString();
}

TEST(MarkdownLines, EachLineIsClassifiedOnItsOwn)
{
    using K = MarkdownLine::Kind;
    // A rule is exactly three marks once the line is trimmed, so four dashes are a paragraph and
    // "- - -" is a bullet. Headings have up to six # and lose a single space, as bullets do, while
    // numbered items lose all the spaces after the dot. Numbers stay text, which keeps 007 as
    // written. A task needs a space and some text after its box, otherwise it is a bullet that
    // shows the box. A table row needs a pipe at both ends, and one pipe cannot serve as both.
    const struct {
        const char *line;
        K kind;
        const char *text;
        int level;
        const char *number;
        bool done;
    } cases[] = {
        {"   ", K::blank, "", 0, "", false},
        {" --- ", K::rule, "", 0, "", false},
        {"***", K::rule, "", 0, "", false},
        {"----", K::paragraph, "----", 0, "", false},
        {"***bold***", K::paragraph, "***bold***", 0, "", false},
        {"- - -", K::bullet, "- -", 0, "", false},
        {"# Title", K::heading, "Title", 1, "", false},
        {"#Title", K::paragraph, "#Title", 0, "", false},
        {"#   Title", K::heading, "  Title", 1, "", false},
        {"## Title ##", K::heading, "Title ##", 2, "", false},
        {"####### x", K::paragraph, "####### x", 0, "", false},
        {">note", K::paragraph, ">note", 0, "", false},
        {"> > deep", K::quote, "> deep", 0, "", false},
        {"- [ ] ", K::bullet, "[ ]", 0, "", false},
        {"- [x]Done", K::bullet, "[x]Done", 0, "", false},
        {"* [X] Done", K::task, "Done", 0, "", true},
        {"- [ ] open", K::task, "open", 0, "", false},
        {"+ item", K::paragraph, "+ item", 0, "", false},
        {"-  item", K::bullet, " item", 0, "", false},
        {"10.  Step", K::numberedItem, "Step", 0, "10", false},
        {"007. x", K::numberedItem, "x", 0, "007", false},
        {"1.5 kg", K::paragraph, "1.5 kg", 0, "", false},
        {"3.", K::paragraph, "3.", 0, "", false},
        {"| a | b |", K::tableRow, "| a | b |", 0, "", false},
        {"|", K::paragraph, "|", 0, "", false},
        {"| a", K::paragraph, "| a", 0, "", false},
        {"  see **this**", K::paragraph, "  see **this**", 0, "", false},
    };
    for (const auto &c : cases) {
        const MarkdownLine line = classifyMarkdownLine(QString::fromUtf8(c.line));
        EXPECT_EQ(line.kind, c.kind) << c.line;
        EXPECT_EQ(line.text, QString::fromUtf8(c.text)) << c.line;
        EXPECT_EQ(line.level, c.level) << c.line;
        EXPECT_EQ(line.number, QString::fromUtf8(c.number)) << c.line;
        EXPECT_EQ(line.done, c.done) << c.line;
    }
    // Dashes are what make a separator, with colons as an optional extra. A line of two pipes is
    // still a table line, but with no dash it separates nothing.
    EXPECT_TRUE(markdownTableSeparatorLine(u"|---|:--:|"));
    EXPECT_TRUE(classifyMarkdownLine(QStringLiteral("|---|:--:|")).separator);
    EXPECT_FALSE(markdownTableSeparatorLine(u"| : |"));
    EXPECT_FALSE(markdownTableSeparatorLine(u"||"));
    EXPECT_TRUE(markdownTableLine(u"||"));
}

TEST(MarkdownInline, StylesInlineMarksAndKeepsEverythingElseLiteral)
{
    // Writes the spans as one string so that the table stays readable: flags in the fixed order S,
    // E, C, L, then a colon and the text, with | between spans. A plain span is its bare text, so
    // "*a **b** c*" becomes "E:a |SE:b|E: c".
    auto describe = [](QStringView text) {
        QStringList parts;
        for (const MarkdownSpan &span : markdownInline(text)) {
            QString flags;
            if (span.strong)
                flags += u'S';
            if (span.emphasis)
                flags += u'E';
            if (span.code)
                flags += u'C';
            if (!span.link.isEmpty())
                flags += QStringLiteral("L(") + span.link + u')';
            parts.append(flags.isEmpty() ? span.text : flags + u':' + span.text);
        }
        return parts.join(u'|');
    };
    // Marks without a partner, marks with spaces around them and underscores inside a word stay as
    // text. Nothing is styled inside code, and a backslash removes itself and the meaning of the
    // mark after it. A link with an empty destination is not a link, and a link whose text is
    // partly bold is split into two spans with the same destination.
    const struct {
        const char16_t *text;
        const char *expected;
    } cases[] = {
        {u"  see **this**", "  see |S:this"},
        {u"*a **b** c*", "E:a |SE:b|E: c"},
        {u"`x **y**` z", "C:x **y**| z"},
        {u"snake_case_name and _em_", "snake_case_name and |E:em"},
        {u"[docs](docs/a.md) next", "L(docs/a.md):docs| next"},
        {u"[**bold** link](https://x.org)", "SL(https://x.org):bold|L(https://x.org): link"},
        {u"# not a heading, - not a bullet", "# not a heading, - not a bullet"},
        {u"unclosed **strong and `code", "unclosed **strong and `code"},
        {u"a * b * c", "a * b * c"},
        {u"\\*literal\\*", "*literal*"},
        {u"[text] (no link) [x]()", "[text] (no link) [x]()"},
        {u"***both***", "SE:both"},
        {u"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(c.text), QString::fromUtf8(c.expected)) << QStringView(c.text).toString().toStdString();
}

// A long line of unmatched markers must not take quadratic time or deep recursion.
TEST(MarkdownInline, HostileLinesStayLinearAndLiteral)
{
    // Drops the styles and keeps the text, so a line that was left alone comes back unchanged.
    auto joined = [](const QString &text) {
        QString result;
        for (const MarkdownSpan &span : markdownInline(text))
            result += span.text;
        return result;
    };
    // Each star stands before a letter and after a space or the line start, so it can open
    // emphasis but not close it. That leaves 70000 openers waiting for a partner.
    const QString openers = QStringLiteral("*a ").repeated(70000);
    const QString brackets(20000, u'[');
    EXPECT_EQ(joined(openers), openers);
    EXPECT_EQ(joined(brackets), brackets);
    // These marks can pair up and disappear into styling, so the test asks only that some text is
    // left.
    EXPECT_FALSE(joined(QStringLiteral("**__").repeated(20000) + u'x').isEmpty());
}

TEST(MarkdownLinks, OnlyWebAddressesAndFilesOfTheProjectOpen)
{
    // The canonical path has symbolic links resolved, so the expected paths still match where the
    // temporary folder is itself reached through a link.
    const QString project = QDir(test::makeTempFolder(QStringLiteral("project"))).canonicalPath();
    test::writeFile(project + QStringLiteral("/docs/a.md"), "a");
    test::writeFile(project + QStringLiteral("/b c.md"), "b");
    const QString outside = test::makeTempFolder(QStringLiteral("outside"));
    test::writeFile(outside + QStringLiteral("/secret.txt"), "s");
    // The link's own path lies inside the project but its target does not, so comparing the path
    // as written would not be enough to refuse it.
    QFile::link(outside + QStringLiteral("/secret.txt"), project + QStringLiteral("/docs/escape.md"));
    const QString readme = project + QStringLiteral("/README.md");
    using T = MarkdownLinkTarget;
    // An empty target means that the link does not open. For files the part after # is dropped and
    // %20 becomes a space before the path is looked up. An absolute path or a file address is
    // judged by where it leads, so one inside the project opens and one outside does not.
    const struct {
        QString destination;
        T target;
    } cases[] = {
        {QStringLiteral("https://example.com/a?b=1"), {T::WebAddress{QUrl(QStringLiteral("https://example.com/a?b=1"))}}},
        {QStringLiteral("mailto:me@example.com"), {T::WebAddress{QUrl(QStringLiteral("mailto:me@example.com"))}}},
        {QStringLiteral("docs/a.md"), {T::ProjectFile{project + QStringLiteral("/docs/a.md")}}},
        {QStringLiteral("docs/a.md#part"), {T::ProjectFile{project + QStringLiteral("/docs/a.md")}}},
        {QStringLiteral("b%20c.md"), {T::ProjectFile{project + QStringLiteral("/b c.md")}}},
        {QStringLiteral("file://") + project + QStringLiteral("/docs/a.md"), {T::ProjectFile{project + QStringLiteral("/docs/a.md")}}},
        {QStringLiteral("../outside/secret.txt"), {}},
        {outside + QStringLiteral("/secret.txt"), {}},
        {QStringLiteral("docs/escape.md"), {}},
        {QStringLiteral("javascript:alert(1)"), {}},
        {QStringLiteral("vscode://file/etc/passwd"), {}},
        {QStringLiteral("https:///nohost"), {}},
        {QStringLiteral("#section"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(markdownLinkTarget(c.destination, readme, project), c.target) << c.destination.toStdString();
    // With no project there is no folder a file could belong to, so file links stay closed while
    // web addresses still open.
    EXPECT_EQ(markdownLinkTarget(QStringLiteral("docs/a.md"), readme, std::nullopt), T{});
    EXPECT_EQ(markdownLinkTarget(QStringLiteral("https://example.com"), readme, std::nullopt),
              T{T::WebAddress{QUrl(QStringLiteral("https://example.com"))}});
}

TEST(MarkdownSymbols, TaskCheckboxesHavePictures)
{
    for (const char *name : {"checkmark.square.fill", "square"})
        EXPECT_TRUE(SymbolIcon::exists(QString::fromLatin1(name))) << name;
}

TEST(MarkdownFilter, KeepsMatchingLinesJoinedOrTheWholeText)
{
    // The two matching lines are joined by one line feed, without the fence that stood between
    // them and without a final line feed. Filtered text can therefore lose its code blocks.
    const QString text = QStringLiteral("# Title\nsome text\n```sh\nTITLE here\n```\n");
    EXPECT_EQ(filteredMarkdownContent(text, u""), text);
    EXPECT_EQ(filteredMarkdownContent(text, u"title"), QStringLiteral("# Title\nTITLE here"));
    EXPECT_EQ(filteredMarkdownContent(text, u"zzz"), QString());
}

} // namespace
} // namespace qm
