/*
 * Shows the message of a refused edit and hides itself when the store reports a change that makes
 * it out of date.
 */
#include "ui/modules/writable/edit_refusal_line.h"

#include "store/sidebar_store.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/sidebar/sidebar_root_state.h"

namespace qm {

EditRefusalLine::EditRefusalLine(SidebarRootState &root, QWidget *parent) : WrappedLabel(parent)
{
    setObjectName(QStringLiteral("editRefusal"));
    setSidebarFont(this, SidebarFontStyle::mono(9, QFont::Medium), root.theme());
    setSidebarTextColor(this, ThemeColor{ThemeColorRole::orange, 1}, root.theme());
    hide();
    // Not a ViewObservation: a hidden line must still hear that it is out of date.
    connect(&root.store(), &SidebarStore::changed, this, [this](const SidebarStoreFields &changed) {
        // Demo mode is tested for having changed, not for its value, so switching it on hides the
        // line too.
        if (changed.intersects(SidebarRootState::projectPathFields())
            || changed.contains(SidebarStoreField::IsDemoModeEnabled))
            hide();
    });
}

// A later refusal replaces the earlier message, as there is one line and no queue.
void EditRefusalLine::showRefusal(const QString &message)
{
    setText(message);
    setAccessibleName(message);
    show();
}

} // namespace qm
