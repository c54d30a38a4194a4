/*
 * Answers the history views' font and colour requests from the theme layer. Apart from the one
 * fixed colour nothing is kept between calls, so callers have to ask again after a theme change.
 */
#include "ui/history/history_style.h"

#include "ui/theme/adobe_rgb_color.h"
#include "ui/theme/theme.h"

namespace qm::HistoryStyle {

QFont display(const ThemeManager &manager, double size, QFont::Weight weight)
{
    return Theme::displayFont(size, weight, std::nullopt, manager);
}

QFont metadata(const ThemeManager &manager, double size, QFont::Weight weight)
{
    return manager.usesMonospace(QuillmarshMonospaceScope::gitMetadata)
               ? Theme::configuredMonospaceFont(size, weight, std::nullopt, manager)
               : Theme::displayFont(size, weight, std::nullopt, manager);
}

QColor codexTint()
{
    // Converted on the first call and then kept, which works because it does not depend on the
    // theme.
    static const QColor color = adobeRgbColor(0x7A, 0x91, 0xFB);
    return color;
}

QColor tint(HistoryTint role, const ThemeDefinition &theme)
{
    switch (role) {
    case HistoryTint::text2: return theme.text2;
    case HistoryTint::green: return theme.green;
    case HistoryTint::orange: return theme.orange;
    case HistoryTint::red: return theme.red;
    case HistoryTint::codexBlue: return codexTint();
    }
    // Reached by a value that has no case above; without a default label the compiler can warn
    // about a newly added role.
    return theme.text2;
}

} // namespace qm::HistoryStyle
