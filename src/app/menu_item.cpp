/*
 * Compares menu items by value, submenus included, to any depth.
 */
#include "app/menu_item.h"

#include <algorithm>

namespace qm {

bool operator==(const MenuItem &a, const MenuItem &b)
{
    if (a.isSeparator != b.isSeparator || a.title != b.title || a.action != b.action || a.shortcut != b.shortcut
        || a.representedObject != b.representedObject || a.enabled != b.enabled || a.checked != b.checked
        || a.checkable != b.checkable || a.submenu.has_value() != b.submenu.has_value())
        return false;
    // Either both have a submenu or neither does by now; lists of unequal length compare unequal.
    return !a.submenu || std::equal(a.submenu->begin(), a.submenu->end(), b.submenu->begin(), b.submenu->end());
}

} // namespace qm
