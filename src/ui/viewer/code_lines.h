#pragma once

// What the viewer's code view shows of a file: the lines the search keeps (at most
// 2,000, with a note under them when there were more), the width of their number
// column and each line's colour.

#include "ui/theme/theme_color.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// Rows are built eagerly, so a long file shows only its beginning (or first matches).
inline constexpr qsizetype maxCodeViewLines = 2000;

// The width in pixels of a line-number column for numbers up to `count`: 20 below 100,
// then 8 more for each further digit.
int digitWidth(qint64 count);

// The colour of one code line for a file type (a lower-cased extension): comments,
// imports, functions and types of code files; keys, values and brackets of JSON; keys
// and items of YAML; tables of TOML.
ThemeColor viewerFileColor(QStringView fileType, QStringView line);

struct CodeViewLines {
    // The kept lines, numbered from 1 in this order.
    QStringList lines;
    // digitWidth of the number of kept lines (all the matches, before the cap).
    int gutterWidth = 20;
    // A query was given and nothing matched.
    bool noMatches = false;
    // Under the last row when more lines (or matches) were kept than are shown:
    // "Showing first 2,000 lines." ("... matches." while a query is active).
    std::optional<QString> cutShortNote;
};
CodeViewLines codeViewLines(const QStringList &fileLines, QStringView query);

} // namespace qm
