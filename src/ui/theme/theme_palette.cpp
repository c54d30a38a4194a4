/*
 * Turns theme colours, which may be translucent, into an opaque widget palette. The background is
 * made solid first, the other theme colours are blended over it, and the disabled text colours go
 * in last. The result depends on the theme alone.
 */
#include "ui/theme/theme_palette.h"

#include "ui/theme/theme_definition.h"

namespace qm {

namespace {

// `top` composited over the opaque `bottom`.
QColor over(const QColor &top, const QColor &bottom)
{
    // Only the alpha of `top` counts: white at alpha 0.5 over black gives 0.5 in each channel.
    // fromRgbF without an alpha argument makes the result opaque.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// Black or white, whichever reads better on `fill`.
QColor contrastingText(const QColor &fill)
{
    // The weights apply to the stored channel values as they are. Pure green gives 0.7152 and so
    // black text, pure red 0.2126 and so white; exactly 0.6 still gives white.
    const double luminance = 0.2126 * fill.redF() + 0.7152 * fill.greenF() + 0.0722 * fill.blueF();
    return luminance > 0.6 ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

} // namespace

QPalette applicationPalette(const ThemeDefinition &theme)
{
    // Nothing lies beneath the window colour, so its alpha is dropped rather than blended. This
    // must precede the first use of `opaque`, which captures `window` by reference.
    QColor window = theme.background;
    window.setAlpha(255);
    const auto opaque = [&window](const QColor &color) { return over(color, window); };

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, opaque(theme.text1));
    palette.setColor(QPalette::Base, opaque(theme.inputBg));
    palette.setColor(QPalette::AlternateBase, opaque(theme.surfaceHover));
    palette.setColor(QPalette::ToolTipBase, opaque(theme.surface));
    palette.setColor(QPalette::ToolTipText, opaque(theme.text1));
    palette.setColor(QPalette::PlaceholderText, opaque(theme.text3));
    palette.setColor(QPalette::Text, opaque(theme.text1));
    palette.setColor(QPalette::Button, opaque(theme.surface));
    palette.setColor(QPalette::ButtonText, opaque(theme.text1));
    palette.setColor(QPalette::BrightText, theme.prefersDark ? QColor(255, 255, 255) : QColor(0, 0, 0));
    palette.setColor(QPalette::Light, theme.prefersDark ? window.lighter(160) : QColor(255, 255, 255));
    palette.setColor(QPalette::Midlight, opaque(theme.surfaceHover));
    palette.setColor(QPalette::Mid, opaque(theme.border));
    palette.setColor(QPalette::Dark, opaque(theme.borderStrong));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // Blended before the contrast test, so the text colour is chosen for the fill actually shown.
    const QColor highlight = opaque(theme.blue);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, contrastingText(highlight));
    palette.setColor(QPalette::Link, opaque(theme.blue));
    palette.setColor(QPalette::LinkVisited, opaque(theme.purple));

    const QColor muted = opaque(theme.text3);
    // setColor without a group writes the disabled group too, so these must follow the general
    // roles or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    return palette;
}

} // namespace qm
