#pragma once

#include <QtCore/QStringView>
#include <QtGui/QColor>
#include <optional>

namespace qm {

// sRGB components, normally 0 to 1; a terminal's colour is compared in this form.
struct RgbComponents {
    double r = 0;
    double g = 0;
    double b = 0;
    bool operator==(const RgbComponents &) const = default;
};

// Reads "#RRGGBB" or "RRGGBB" (either case). One leading "#" is dropped; then exactly
// six hexadecimal digits must remain: no blanks, signs, short or alpha forms.
std::optional<RgbComponents> parseHexColor(QStringView text);

// The same text as an opaque sRGB colour.
std::optional<QColor> colorFromHex(QStringView text);

} // namespace qm
