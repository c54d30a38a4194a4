#pragma once

// Every font size of the application is a design size: the pixels it takes on a desktop
// of the reference 96 dpi. Qt sets whole sizes in pixels and any size in points, and
// the two part ways as soon as the desktop's font DPI is not 96, so every size goes in
// as points (pixels × 72 ÷ 96): text then follows the desktop's font DPI as a whole,
// fractional sizes with the whole ones, as Qt's own fonts do.

#include <QtGui/QFont>
#include <algorithm>

namespace qm {

inline constexpr double referenceDotsPerInch = 96;

void setFontSize(QFont &font, double size);
// The design size a font was given (by setFontSize or in pixels).
double fontSize(const QFont &font);

} // namespace qm
