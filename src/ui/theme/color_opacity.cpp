/*
 * Scales the existing alpha: 0.6 at opacity 0.5 becomes 0.3.
 */
#include "ui/theme/color_opacity.h"

namespace qm {

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace qm
