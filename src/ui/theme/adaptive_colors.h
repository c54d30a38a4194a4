#pragma once

#include <QtGui/QColor>

namespace qm {

// Our light and dark constants for the colours that follow the appearance: the
// primary, secondary and tertiary foreground and the system accent set. The glass themes are
// built from them with the theme's own light or dark preference.
QColor adaptivePrimary(bool dark, double opacity = 1.0);
QColor adaptiveSecondary(bool dark);
QColor adaptiveTertiary(bool dark);

struct AccentColors {
    QColor blue;
    QColor green;
    QColor red;
    QColor yellow;
    QColor mint;
    QColor orange;
    QColor purple;
};

AccentColors systemAccentColors(bool dark);

} // namespace qm
