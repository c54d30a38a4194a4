/*
 * Turns diff text into rows in one pass and maps each kind of row to its colours. The parser keeps
 * two running counters, old and new, which a hunk header sets and the rows after it use up, and a
 * flag that tells whether a hunk has begun. The order of the prefix tests decides the kind: hunk
 * and file headers are tested before "+" and "-", because "+++" and "---" begin with the same
 * characters.
 */
#include "ui/viewer/diff_lines.h"

#include "ui/viewer/viewer_text.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace qm {

namespace {

// For "@@ -10,7 +12,8 @@" the result is 10 and 12. The lengths may be absent and are not used.
std::optional<std::pair<qint64, qint64>> hunkStarts(const QString &line)
{
    static const QRegularExpression header(QStringLiteral(R"(@@ -(\d+)(?:,\d+)? \+(\d+)(?:,\d+)? @@)"));
    const QRegularExpressionMatch match = header.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    // A number too long for 64 bits counts as 0, like any that does not convert.
    return std::pair{match.capturedView(1).toLongLong(), match.capturedView(2).toLongLong()};
}

bool isFileHeader(QStringView line)
{
    return line.startsWith(u"diff --git") || line.startsWith(u"---") || line.startsWith(u"+++")
        || line.startsWith(u"index ");
}

// One line with either prefix is enough to treat the whole text as a diff.
bool isDiffText(const QStringList &lines)
{
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.startsWith(u"@@") || line.startsWith(u"diff --git");
    });
}

} // namespace

ParsedDiff parseDiffLines(QStringView diff)
{
    ParsedDiff parsed;
    qint64 oldCounter = 0;
    qint64 newCounter = 0;
    const QStringList lines = viewerRowLines(diff);
    // In a diff only a hunk's lines have numbers: a commit's header and message, and
    // git's mode and rename lines, stand outside the files. Other text is numbered
    // throughout.
    const bool isDiff = isDiffText(lines);
    bool inHunk = false;
    parsed.lines.reserve(lines.size());
    for (const QString &text : lines) {
        DiffLine row{text, std::nullopt, std::nullopt, DiffLineKind::context};
        if (text.startsWith(u"@@")) {
            row.kind = DiffLineKind::hunkHeader;
            inHunk = true;
            // When the numbers can't be read, the counters go on from where they were, though the
            // row is still a hunk header.
            if (const auto starts = hunkStarts(text)) {
                oldCounter = starts->first;
                newCounter = starts->second;
            }
        } else if (isFileHeader(text)) {
            row.kind = DiffLineKind::fileHeader;
            // The next file's mode and rename lines follow this line, so numbering stops until its
            // first "@@".
            if (text.startsWith(u"diff --git"))
                inHunk = false;
        } else if (isDiff && !inHunk) {
            // Unnumbered context.
        } else if (text.startsWith(u'+')) {
            row.kind = DiffLineKind::added;
            // A row takes the counter's value before the step. After "@@ -10,7 +12,8 @@", the rows
            // " a", "-b", "+c", " d" get 10/12, 11/none, none/13 and 12/14.
            row.newLine = newCounter++;
        } else if (text.startsWith(u'-')) {
            row.kind = DiffLineKind::removed;
            row.oldLine = oldCounter++;
        } else {
            row.oldLine = oldCounter++;
            row.newLine = newCounter++;
        }
        if (row.oldLine)
            parsed.maxOldLine = std::max(parsed.maxOldLine, *row.oldLine);
        if (row.newLine)
            parsed.maxNewLine = std::max(parsed.maxNewLine, *row.newLine);
        parsed.lines.append(std::move(row));
    }
    return parsed;
}

DiffLineStyle diffLineStyle(DiffLineKind kind)
{
    switch (kind) {
    case DiffLineKind::hunkHeader:
        return {{ThemeColorRole::blue, 0.8}, ThemeColor{ThemeColorRole::blue, 0.05}, false};
    case DiffLineKind::fileHeader:
        return {{ThemeColorRole::text2}, std::nullopt, true};
    case DiffLineKind::added:
        return {{ThemeColorRole::green}, ThemeColor{ThemeColorRole::green, 0.06}, false};
    case DiffLineKind::removed:
        return {{ThemeColorRole::red}, ThemeColor{ThemeColorRole::red, 0.06}, false};
    case DiffLineKind::context:
        return {{ThemeColorRole::text1, 0.7}, std::nullopt, false};
    }
    // Reached just for a value outside the enum. Without a default case, compilers can warn when a
    // new kind isn't handled.
    return {};
}

} // namespace qm
