#pragma once

// The unified-diff parser of the viewer's numbered diff: every line of git's output
// becomes one row, classified by its prefix and numbered in the old and new file.

#include "ui/theme/theme_color.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

enum class DiffLineKind { hunkHeader, fileHeader, added, removed, context };

struct DiffLine {
    // The line as in the diff, its prefix character included.
    QString text;
    std::optional<qint64> oldLine;
    std::optional<qint64> newLine;
    DiffLineKind kind = DiffLineKind::context;
    bool operator==(const DiffLine &) const = default;
};

struct ParsedDiff {
    QList<DiffLine> lines;
    // The largest numbers given to any row; 0 when no row has one.
    qint64 maxOldLine = 0;
    qint64 maxNewLine = 0;
};

// Hunk headers ("@@ -10,7 +12,8 @@") set both counters; file headers ("diff --git",
// "---", "+++", "index ") are unnumbered; "+" rows take the new number, "-" rows the
// old one, and every other line both. In a diff, lines outside the hunks (a commit's
// header and message, git's mode lines) have no numbers; text that is no diff at all is
// numbered from 0. A final line feed ends the last row.
ParsedDiff parseDiffLines(QStringView diff);

// How a row of each kind is drawn.
struct DiffLineStyle {
    ThemeColor text;
    // Absent: no tint.
    std::optional<ThemeColor> background;
    bool bold = false;
};
DiffLineStyle diffLineStyle(DiffLineKind kind);

} // namespace qm
