#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace qm {

struct ShareCardPalette;
struct ThemeDefinition;

// The colour styles the Share Activity window offers, in the picker's order.
enum class ShareCardStyle { brand, appTheme, glassDark, glassLight };

const QList<ShareCardStyle> &allShareCardStyles();
QString rawValue(ShareCardStyle style);
// "Quillmarsh", "App Theme", "Glass Dark", "Glass Light".
QString pickerLabel(ShareCardStyle style);
// The style's palette; the theme style's is made from `theme`.
ShareCardPalette shareCardPalette(ShareCardStyle style, const ThemeDefinition &theme);

} // namespace qm
