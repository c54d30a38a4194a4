#pragma once

#include <QtGui/QColor>

namespace qm {

// A colour given in Adobe RGB (1998) components (0 to 255) as the sRGB colour that
// shows it; components outside sRGB are clamped. Callers that draw it often keep the
// result rather than converting on every paint.
QColor adobeRgbColor(int red, int green, int blue);

} // namespace qm
