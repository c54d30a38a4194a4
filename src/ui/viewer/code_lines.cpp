/*
 * Picks the lines a code view shows and colours them by how they begin. Colouring looks at one
 * line at a time and carries nothing over from the line before, so text inside a block comment is
 * judged by its own first characters. Selection either takes the head of the file or filters it by
 * the query, and sizes the number column to suit.
 */
#include "ui/viewer/code_lines.h"

#include "ui/viewer/viewer_text.h"

#include "base/locale_text_query.h"

#include <QtCore/QSet>

#include <algorithm>
#include <initializer_list>

namespace qm {

namespace {

bool startsWithAny(QStringView text, std::initializer_list<const char16_t *> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const char16_t *prefix) { return text.startsWith(prefix); });
}

bool isCodeType(QStringView type)
{
    // Matching is exact, so an upper-case extension is not found and its lines miss the code
    // rules.
    static const QSet<QString> types{
        QStringLiteral("swift"), QStringLiteral("js"), QStringLiteral("ts"), QStringLiteral("jsx"),
        QStringLiteral("tsx"),   QStringLiteral("py"), QStringLiteral("rs"), QStringLiteral("go"),
        QStringLiteral("rb"),    QStringLiteral("java"), QStringLiteral("c"), QStringLiteral("cpp"),
        QStringLiteral("h"),
    };
    return types.contains(type.toString());
}

// Spaces and tabs only; other white space stays part of the line.
QStringView trimmedOfSpacesAndTabs(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && (line[begin] == u' ' || line[begin] == u'\t'))
        ++begin;
    while (end > begin && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
        --end;
    return line.mid(begin, end - begin);
}

constexpr ThemeColor plainText{ThemeColorRole::text1, 0.85};

} // namespace

int digitWidth(qint64 count)
{
    if (count < 1)
        return 20;
    int digits = 0;
    for (qint64 rest = count; rest > 0; rest /= 10)
        ++digits;
    // At least two digits are reserved, so 7 gives 2 * 8 + 4 = 20, the same as an empty list,
    // while 2000 gives 4 * 8 + 4 = 36.
    return std::max(digits, 2) * 8 + 4;
}

ThemeColor viewerFileColor(QStringView fileType, QStringView line)
{
    // Indentation is dropped first, so nested code is coloured like code at the margin.
    const QStringView trimmed = trimmedOfSpacesAndTabs(line);
    if (isCodeType(fileType)) {
        // The test is the same for the whole set of code types, so `#include` in a C file takes
        // this colour as well.
        if (startsWithAny(trimmed, {u"//", u"#"}))
            return {ThemeColorRole::text3};
        if (startsWithAny(trimmed, {u"import ", u"from ", u"use "}))
            return {ThemeColorRole::purple};
        // The trailing space keeps `default` from matching `def `. The keyword must come first:
        // `async def f` stays plain.
        if (startsWithAny(trimmed, {u"func ", u"fn ", u"def ", u"function "}))
            return {ThemeColorRole::blue};
        if (startsWithAny(trimmed, {u"struct ", u"class ", u"enum ", u"interface ", u"protocol "}))
            return {ThemeColorRole::yellow};
        return plainText;
    }
    if (fileType == u"json") {
        // Both signs are needed: `"a": 1` is blue, while the array item `"a",` falls through to
        // green.
        if (trimmed.startsWith(u'"') && trimmed.contains(u':'))
            return {ThemeColorRole::blue};
        // The whole trimmed line is compared, so `{` matches but `{}` does not and turns green.
        for (const char16_t *bracket : {u"{", u"}", u"[", u"]", u"},", u"],"}) {
            if (trimmed == QStringView(bracket))
                return {ThemeColorRole::text3};
        }
        return {ThemeColorRole::green};
    }
    if (fileType == u"yaml" || fileType == u"yml") {
        if (trimmed.startsWith(u'#'))
            return {ThemeColorRole::text3};
        // `- name: x` has a colon too; the dash test leaves it to the item rule below.
        if (trimmed.contains(u':') && !trimmed.startsWith(u'-'))
            return {ThemeColorRole::blue};
        if (trimmed.startsWith(u"- "))
            return {ThemeColorRole::green};
        return plainText;
    }
    if (fileType == u"toml") {
        if (trimmed.startsWith(u'['))
            return {ThemeColorRole::blue};
        if (trimmed.startsWith(u'#'))
            return {ThemeColorRole::text3};
    }
    return plainText;
}

CodeViewLines codeViewLines(const QStringList &fileLines, QStringView query)
{
    CodeViewLines result;
    if (query.isEmpty()) {
        result.lines = fileLines.mid(0, maxCodeViewLines);
        result.gutterWidth = digitWidth(result.lines.size());
        if (fileLines.size() > maxCodeViewLines)
            result.cutShortNote = QStringLiteral("Showing first 2,000 lines.");
        return result;
    }
    const LocaleTextQuery matcher(query.toString());
    qsizetype matches = 0;
    for (const QString &line : fileLines) {
        if (!matcher.isFoundIn(line))
            continue;
        // Counting goes on past the cap because the column width and the note need the full total:
        // match 2,000 is appended, match 2,001 only counted.
        if (++matches <= maxCodeViewLines)
            result.lines.append(line);
    }
    result.gutterWidth = digitWidth(matches);
    // Set only when there is a query, so an empty file viewed without one does not report a failed
    // search.
    result.noMatches = matches == 0;
    if (matches > maxCodeViewLines)
        result.cutShortNote = QStringLiteral("Showing first 2,000 matches.");
    return result;
}

} // namespace qm
