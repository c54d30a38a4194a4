/*
 * Converts design sizes to points and back: 16 becomes 12 points.
 */
#include "ui/theme/font_size.h"

namespace qm {

void setFontSize(QFont &font, double size)
{
    // The floor keeps the size positive, since Qt refuses point sizes of zero or less.
    font.setPointSizeF(std::max(size, 0.01) * 72.0 / referenceDotsPerInch);
}

double fontSize(const QFont &font)
{
    // Qt reports -1 here for a font sized in points.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * referenceDotsPerInch / 72.0;
}

} // namespace qm
