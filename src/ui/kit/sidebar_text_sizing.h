#pragma once

// How the sidebar's two text-size settings become a size: the panel's base size plus
// the module's offset is the effective size, held within 7 to 24; a text designed at
// size d for an effective size of 11 is drawn at max(d × s ÷ 11, 0.86 × s), so small
// texts never fall far below the body size, and lines are s × 0.22 apart (rounded).

namespace qm {

struct SidebarTextSizing {
    static constexpr double defaultBaseFontSize = 11;
    static constexpr double minimumEffectiveSize = 7;
    static constexpr double maximumEffectiveSize = 24;

    // Base plus offset, held within 7 to 24.
    static double effectiveSize(double baseFontSize, double moduleFontOffset);
    // The drawn size of a text designed at `designSize`.
    static double scaledSize(double designSize, double effectiveSize);
    // Whole points, halves away from zero: 2 for 7 to 11, 3 for 12 to 15, ...
    static double lineSpacing(double effectiveSize);
};

} // namespace qm
