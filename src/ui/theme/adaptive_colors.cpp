/*
 * Picks fixed colours by the dark flag; secondary and tertiary share their RGB values and differ
 * only in alpha, 153 (60%) against 77 (about 30%).
 */
#include "ui/theme/adaptive_colors.h"

namespace qm {

QColor adaptivePrimary(bool dark, double opacity)
{
    QColor color = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    color.setAlphaF(float(opacity));
    return color;
}

QColor adaptiveSecondary(bool dark)
{
    return dark ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 153);
}

QColor adaptiveTertiary(bool dark)
{
    return dark ? QColor(235, 235, 245, 77) : QColor(60, 60, 67, 77);
}

AccentColors systemAccentColors(bool dark)
{
    // Filled by position: the order must follow AccentColors, where a swap of two colours would
    // still compile.
    if (dark)
        return {QColor(10, 132, 255), QColor(48, 209, 88), QColor(255, 69, 58), QColor(255, 214, 10),
                QColor(99, 230, 226), QColor(255, 159, 10), QColor(191, 90, 242)};
    return {QColor(0, 122, 255), QColor(52, 199, 89), QColor(255, 59, 48), QColor(255, 204, 0),
            QColor(0, 199, 190), QColor(255, 149, 0), QColor(175, 82, 222)};
}

} // namespace qm
