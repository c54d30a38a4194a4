#pragma once

// NotSavedLine: the line that says a file could not be written, where the user changed
// what it keeps: "Not saved: No space left on device", wrapping, in the theme's orange.
// Hidden while there is no reason. The reason is the state of the file's owner (its
// last failed write, cleared by the next write that succeeds), so a failure shows once,
// however often it repeats, and goes with the next successful save.

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/wrapped_label.h"

#include <optional>

namespace qm {

class ThemeManager;

class NotSavedLine : public WrappedLabel {
    Q_OBJECT
public:
    NotSavedLine(const ThemeManager &theme, const SidebarFontStyle &style, QWidget *parent = nullptr);

    void setReason(const std::optional<QString> &reason);
};

} // namespace qm
