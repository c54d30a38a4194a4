/*
 * Turns a role and an opacity into a concrete colour: the role picks one field of the theme passed
 * in, and the opacity then scales its alpha. The result is worked out anew on each call, so it
 * follows whichever theme the caller supplies.
 */
#include "ui/theme/theme_color.h"

#include "ui/theme/color_opacity.h"

namespace qm {

namespace {

const QColor &roleColor(const ThemeDefinition &theme, ThemeColorRole role)
{
    switch (role) {
    case ThemeColorRole::text1: return theme.text1;
    case ThemeColorRole::text2: return theme.text2;
    case ThemeColorRole::text3: return theme.text3;
    case ThemeColorRole::blue: return theme.blue;
    case ThemeColorRole::green: return theme.green;
    case ThemeColorRole::red: return theme.red;
    case ThemeColorRole::yellow: return theme.yellow;
    case ThemeColorRole::mint: return theme.mint;
    case ThemeColorRole::orange: return theme.orange;
    case ThemeColorRole::purple: return theme.purple;
    case ThemeColorRole::borderStrong: return theme.borderStrong;
    case ThemeColorRole::surface: return theme.surface;
    }
    // Reached only by a value outside the enum; a new role needs its own case above or it is drawn
    // as text1.
    return theme.text1;
}

} // namespace

QColor ThemeColor::resolved(const ThemeDefinition &theme) const
{
    return withOpacity(roleColor(theme, role), opacity);
}

} // namespace qm
