#pragma once

#include <QtGui/QColor>

namespace qm {

// The colour with its alpha multiplied by `opacity`: a colour that is already
// translucent gets fainter still.
QColor withOpacity(QColor color, double opacity);

} // namespace qm
