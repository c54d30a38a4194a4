/*
 * Maps the components through a colour transform into sRGB and clamps the result.
 */
#include "ui/theme/adobe_rgb_color.h"

#include <QtGui/QColorSpace>
#include <QtGui/QColorTransform>
#include <algorithm>

namespace qm {

QColor adobeRgbColor(int red, int green, int blue)
{
    // Static, so the transform is built on the first call and later calls only map.
    static const QColorTransform toSrgb = QColorSpace(QColorSpace::AdobeRgb).transformationToColorSpace(
        QColorSpace(QColorSpace::SRgb));
    const QColor converted = toSrgb.map(QColor(red, green, blue));
    return QColor::fromRgbF(std::clamp(converted.redF(), 0.0f, 1.0f), std::clamp(converted.greenF(), 0.0f, 1.0f),
                            std::clamp(converted.blueF(), 0.0f, 1.0f));
}

} // namespace qm
