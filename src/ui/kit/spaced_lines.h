#pragma once

// Wrapped text whose lines stand a gap apart beyond the font's own line spacing (the
// sidebar's line spacing, sidebarLineSpacing). Lines start on whole pixels, as Qt's own
// text drawing puts them, so the gap shows as it is and the text stays crisp.

#include <QtCore/QString>
#include <QtGui/QFont>
#include <limits>

QT_BEGIN_NAMESPACE
class QTextLayout;
QT_END_NAMESPACE

namespace qm {

struct SpacedLines {
    double lineWidth = 1;
    double gap = 0;
    int maxLines = std::numeric_limits<int>::max();
};

// Wraps `layout` (word boundaries first, anywhere when a word does not fit) and places
// its lines; returns the height they take.
double layOutSpacedLines(QTextLayout &layout, const SpacedLines &lines);
// The height of `count` lines of `font`, `gap` apart.
double spacedLinesHeight(int count, const QFont &font, double gap);

} // namespace qm
