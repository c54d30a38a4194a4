/*
 * Lists the card styles and gives each its raw string, its picker label and its colours. The
 * switches have no default branch, so a compiler that checks enum switches can report a style
 * without a case.
 */
#include "ui/sharecard/share_card_style.h"

#include "ui/sharecard/share_card_palette.h"

namespace qm {

// Kept apart from the switches below, so a new style needs an entry here too. The list is built on
// the first call.
const QList<ShareCardStyle> &allShareCardStyles()
{
    static const QList<ShareCardStyle> styles{ShareCardStyle::brand, ShareCardStyle::appTheme,
                                              ShareCardStyle::glassDark, ShareCardStyle::glassLight};
    return styles;
}

QString rawValue(ShareCardStyle style)
{
    switch (style) {
    case ShareCardStyle::brand:
        return QStringLiteral("brand");
    case ShareCardStyle::appTheme:
        return QStringLiteral("appTheme");
    case ShareCardStyle::glassDark:
        return QStringLiteral("glassDark");
    case ShareCardStyle::glassLight:
        return QStringLiteral("glassLight");
    }
    return {};
}

QString pickerLabel(ShareCardStyle style)
{
    switch (style) {
    case ShareCardStyle::brand:
        return QStringLiteral("Quillmarsh");
    case ShareCardStyle::appTheme:
        return QStringLiteral("App Theme");
    case ShareCardStyle::glassDark:
        return QStringLiteral("Glass Dark");
    case ShareCardStyle::glassLight:
        return QStringLiteral("Glass Light");
    }
    return {};
}

// `theme` matters to appTheme alone; the other three styles ignore it.
ShareCardPalette shareCardPalette(ShareCardStyle style, const ThemeDefinition &theme)
{
    switch (style) {
    case ShareCardStyle::brand:
        return ShareCardPalette::brand();
    case ShareCardStyle::appTheme:
        return ShareCardPalette::fromTheme(theme);
    case ShareCardStyle::glassDark:
        return ShareCardPalette::glassDark();
    case ShareCardStyle::glassLight:
        return ShareCardPalette::glassLight();
    }
    // A value outside the cases gets the brand colours, while the text functions return an empty
    // string.
    return ShareCardPalette::brand();
}

} // namespace qm
