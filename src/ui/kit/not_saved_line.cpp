#include "ui/kit/not_saved_line.h"

#include "base/atomic_file.h"
#include "ui/kit/coalesced_refresh.h"

namespace qm {

NotSavedLine::NotSavedLine(const ThemeManager &theme, const SidebarFontStyle &style, QWidget *parent)
    : WrappedLabel(parent)
{
    setObjectName(QStringLiteral("notSaved"));
    setSidebarFont(this, style, theme);
    setSidebarTextColor(this, ThemeColor{ThemeColorRole::orange, 1}, theme);
    // Also outside the panel (the Settings window), where nobody restyles the sidebar's
    // texts after a theme change.
    auto *restyle = new CoalescedRefresh([this] { restyleSidebarText(this); }, this);
    restyle->followTheme(theme);
    hide();
}

void NotSavedLine::setReason(const std::optional<QString> &reason)
{
    const QString text = reason ? notSavedText(*reason) : QString();
    setText(text);
    setAccessibleName(text);
    setVisible(reason.has_value());
}

} // namespace qm
