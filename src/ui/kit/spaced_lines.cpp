/*
 * Wraps text into lines and measures their height, both from one pitch: the font's line spacing
 * plus the gap.
 */
#include "ui/kit/spaced_lines.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>
#include <algorithm>
#include <cmath>

namespace qm {

double layOutSpacedLines(QTextLayout &layout, const SpacedLines &lines)
{
    QTextOption option = layout.textOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double pitch = QFontMetricsF(layout.font()).lineSpacing() + lines.gap;
    layout.beginLayout();
    int count = 0;
    while (count < lines.maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1.0, lines.lineWidth));
        // Rounding the product and not the pitch keeps errors from adding up: a pitch of 15.4 puts
        // lines at 0, 16, 31 and 47.
        line.setPosition(QPointF(0, std::ceil(count * pitch)));
        ++count;
    }
    layout.endLayout();
    return spacedLinesHeight(count, layout.font(), lines.gap);
}

double spacedLinesHeight(int count, const QFont &font, double gap)
{
    if (count <= 0)
        return 0;
    const double pitch = QFontMetricsF(font).lineSpacing() + gap;
    // The gap counts only between lines: three lines of 14 with a gap of 2 take 32 + 14 = 46.
    return std::ceil((count - 1) * pitch) + QFontMetricsF(font).lineSpacing();
}

} // namespace qm
