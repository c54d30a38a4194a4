/*
 * Checks the plain-text rules behind the viewer's diff and code pages, without creating a widget.
 * Diff text is parsed into numbered rows, whose highest numbers then set the gutter width through
 * digitWidth. Code lines are filtered by a search query, cut to a maximum count and given a gutter
 * of their own, and a line's colour follows from the file type and how the line starts.
 */
#include "ui/viewer/code_lines.h"
#include "ui/viewer/diff_lines.h"
#include "ui/viewer/viewer_text.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct Numbers {
    std::optional<qint64> oldLine;
    std::optional<qint64> newLine;
    DiffLineKind kind;
};

// The size check comes first because the loop indexes both lists by the same position. A failed
// ASSERT leaves only this helper, so the calling test goes on with its own checks.
void expectNumbers(const ParsedDiff &parsed, const std::vector<Numbers> &expected)
{
    ASSERT_EQ(size_t(parsed.lines.size()), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        const DiffLine &line = parsed.lines[qsizetype(index)];
        EXPECT_EQ(line.oldLine, expected[index].oldLine) << index << ' ' << line.text.toStdString();
        EXPECT_EQ(line.newLine, expected[index].newLine) << index << ' ' << line.text.toStdString();
        EXPECT_EQ(line.kind, expected[index].kind) << index << ' ' << line.text.toStdString();
    }
}

TEST(ParseDiffLines, HunkHeadersNumberRowsAndFileHeadersStayUnnumbered)
{
    using K = DiffLineKind;
    // The first header starts the counters at 10 and 12. A context line takes both and moves both
    // on, a removed line uses up only old 11, and an added one only new 13, so the next context
    // line is 12 and 14. The second header, which has no line counts, starts again at 5 and 7.
    const ParsedDiff parsed = parseDiffLines(u"diff --git a/x b/x\n"
                                             u"index 1..2 100644\n"
                                             u"--- a/x\n"
                                             u"+++ b/x\n"
                                             u"@@ -10,7 +12,8 @@ func\n"
                                             u" context\n"
                                             u"-removed\n"
                                             u"+added\n"
                                             u" context\n"
                                             u"@@ -5 +7 @@\n"
                                             u" five\n"
                                             u"@@@ -1,2 -1,2 +1,3 @@@\n"
                                             u" kept\n"
                                             u"\\ No newline at end of file\n");
    expectNumbers(parsed, {
                              {{}, {}, K::fileHeader},
                              {{}, {}, K::fileHeader},
                              {{}, {}, K::fileHeader},
                              {{}, {}, K::fileHeader},
                              {{}, {}, K::hunkHeader},
                              {10, 12, K::context},
                              {11, {}, K::removed},
                              {{}, 13, K::added},
                              {12, 14, K::context},
                              {{}, {}, K::hunkHeader},
                              {5, 7, K::context},
                              {{}, {}, K::hunkHeader}, // a combined-diff header changes nothing
                              {6, 8, K::context},
                              {7, 9, K::context},      // git's marker line
                          });
    // These are the highest numbers given out anywhere, not the last ones: the second hunk ends at
    // 7 and 9, below the first.
    EXPECT_EQ(parsed.maxOldLine, 12);
    EXPECT_EQ(parsed.maxNewLine, 14);
    EXPECT_EQ(parsed.lines[4].text, QStringLiteral("@@ -10,7 +12,8 @@ func"));
}

TEST(ParseDiffLines, TextThatIsNoDiffIsNumberedFromZero)
{
    using K = DiffLineKind;
    // Without a hunk header the counters stay at 0. Even an empty text makes one row, so the view
    // has something to show.
    expectNumbers(parseDiffLines(u""), {{0, 0, K::context}});
    expectNumbers(parseDiffLines(u"(file deleted)"), {{0, 0, K::context}});
    // The old start has twenty digits and does not fit in 64 bits, so that side counts from 0,
    // while the new side still starts at 3.
    expectNumbers(parseDiffLines(u"@@ -99999999999999999999,1 +3 @@\n x"), {{{}, {}, K::hunkHeader}, {0, 3, K::context}});
    const ParsedDiff empty = parseDiffLines(u"");
    EXPECT_EQ(digitWidth(empty.maxOldLine), 20);
}

TEST(DigitWidth, TwentyBelowAHundredThenEightPerDigit)
{
    // Three digits take 28 and four take 36. One digit gets the same 20 as two, so the gutter does
    // not grow until 100.
    const std::pair<qint64, int> cases[] = {{-1, 20}, {0, 20}, {1, 20}, {99, 20}, {100, 28}, {999, 28}, {1000, 36}, {2500, 36}, {10000, 44}};
    for (const auto &[count, width] : cases)
        EXPECT_EQ(digitWidth(count), width) << count;
}

TEST(ViewerSearch, QueryIsTrimmedAndMatchesIgnoreCase)
{
    EXPECT_EQ(viewerSearchQuery(u"  \n\t "), QString());
    EXPECT_EQ(viewerSearchQuery(u"  Parser \n"), QStringLiteral("Parser"));
    // Case is ignored for accented letters too, so é finds É, but e and é stay different letters.
    const QStringList lines{QStringLiteral("fn parse_LINE()"), QStringLiteral("ÉCOLE"), QStringLiteral("ecole")};
    EXPECT_EQ(codeViewLines(lines, u"line").lines, QStringList{lines[0]});
    EXPECT_EQ(codeViewLines(lines, u"école").lines, QStringList{lines[1]}) << "accents count";
    EXPECT_TRUE(codeViewLines(lines, u"zzz").noMatches);
    EXPECT_EQ(noMatchesText(viewerSearchQuery(u" zzz ")), QStringLiteral("No matches for \"zzz\""));
    // A carriage return with its line feed is one break, and the final line feed leaves an empty
    // last piece.
    EXPECT_EQ(viewerTextLines(u"a\r\n\r\nb\n"), QStringList({QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}));
    EXPECT_EQ(viewerFileType(u"/p/README.MD"), QStringLiteral("md"));
    // The dot belongs to the folder name, so the file itself has no type.
    EXPECT_EQ(viewerFileType(u"/p.d/Makefile"), QString());
    EXPECT_EQ(viewerFileType(u"notes.markdown"), QStringLiteral("markdown"));
}

TEST(CodeViewLines, ShowsTheFirstTwoThousandLinesOrMatchesNumberedInOrder)
{
    // More lines than the limit of 2000, so that both the plain and the searched list have to be
    // cut.
    QStringList file;
    for (int index = 1; index <= 2500; ++index)
        file.append(QStringLiteral("line %1").arg(index));

    const CodeViewLines all = codeViewLines(file, u"");
    ASSERT_EQ(all.lines.size(), 2000);
    EXPECT_EQ(all.lines.first(), QStringLiteral("line 1"));
    EXPECT_EQ(all.lines.last(), QStringLiteral("line 2000"));
    EXPECT_EQ(all.gutterWidth, 36);

    // The query matches all 2500 lines, so the limit applies to the matches as well.
    const CodeViewLines matches = codeViewLines(file, u"LINE");
    EXPECT_EQ(matches.lines.size(), 2000);
    EXPECT_EQ(matches.gutterWidth, 36);

    const CodeViewLines some = codeViewLines({QStringLiteral("a"), QStringLiteral("bx"), QStringLiteral("c"), QStringLiteral("dx")}, u"x");
    EXPECT_EQ(some.lines, QStringList({QStringLiteral("bx"), QStringLiteral("dx")}));
    EXPECT_EQ(some.gutterWidth, 20);
    EXPECT_FALSE(some.noMatches);
    EXPECT_TRUE(codeViewLines(file, u"zzz").noMatches);
    // The two sides of the step from two digits to three, with empty lines that still count.
    EXPECT_EQ(codeViewLines(QStringList(99, QString()), u"").gutterWidth, 20);
    EXPECT_EQ(codeViewLines(QStringList(100, QString()), u"").gutterWidth, 28);
}

TEST(ViewerFileColor, ColoursFollowTheFileType)
{
    using R = ThemeColorRole;
    // Leading spaces and tabs do not hide a keyword. The same start means different things by
    // type: # is a comment in py, yaml and toml but ordinary text in md, and // is ordinary text
    // without a type. In json, whatever is neither punctuation nor a quoted key falls through to
    // green, even an empty line.
    const struct {
        const char16_t *type;
        const char16_t *line;
        ThemeColor color;
    } cases[] = {
        {u"py", u"    def run():", {R::blue}},
        {u"py", u"from x import y", {R::purple}},
        {u"py", u"# note", {R::text3}},
        {u"swift", u"\tstruct A {", {R::yellow}},
        {u"cpp", u"int x = 1;", {R::text1, 0.85}},
        {u"json", u"  },", {R::text3}},
        {u"json", u"  \"key\": 1,", {R::blue}},
        {u"json", u"  42,", {R::green}},
        {u"json", u"", {R::green}},
        {u"yaml", u"- key: value", {R::green}},
        {u"yml", u":x", {R::blue}},
        {u"yaml", u"# c", {R::text3}},
        {u"yaml", u"plain", {R::text1, 0.85}},
        {u"toml", u"[table]", {R::blue}},
        {u"toml", u"# c", {R::text3}},
        {u"", u"// not code", {R::text1, 0.85}},
        {u"md", u"# heading", {R::text1, 0.85}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(viewerFileColor(c.type, c.line), c.color) << QStringView(c.type).toString().toStdString() << ": "
                                                           << QStringView(c.line).toString().toStdString();
}

} // namespace
} // namespace qm
