#pragma once

// Values that a sidebar view inherits from the views around it: the panel's base text
// size (set by the root view), the module's text-size offset, monospace scope and
// header menu (set by the card around a module). A value set on a widget holds for its
// whole subtree unless a widget further down sets its own; a widget with none of its
// own up to the top reads the defaults (base 11, offset 0, no scope, no menu).
//
// Setting a value that differs from the widget's own sends `changeEventType()` to the
// widget and every widget below it, so that fonts set with setSidebarFont (and views
// that draw with the values) restyle.

#include "ui/theme/quillmarsh_monospace_scope.h"

#include <QtCore/QEvent>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QMenu;
class QWidget;
QT_END_NAMESPACE

namespace qm {

// Fills the context menu of a card's title; empty means the title has no menu.
using SidebarSectionHeaderMenu = std::function<void(QMenu &menu)>;

struct SidebarEnvironmentValues {
    double baseFontSize = 11;
    double moduleFontOffset = 0;
    std::optional<QuillmarshMonospaceScope> monospaceScope;
    SidebarSectionHeaderMenu sectionHeaderMenu;

    // Base plus offset within 7 to 24.
    double effectiveTextSize() const;
};

namespace SidebarEnvironment {

SidebarEnvironmentValues values(const QWidget *widget);

void setBaseFontSize(QWidget *widget, double size);
void setModuleFontOffset(QWidget *widget, double offset);
// An explicit none: the subtree has no scope whatever the widgets above say.
void setMonospaceScope(QWidget *widget, std::optional<QuillmarshMonospaceScope> scope);
// Always announced: menus cannot be compared.
void setSectionHeaderMenu(QWidget *widget, SidebarSectionHeaderMenu menu);

// The event sent through a subtree whose values changed.
QEvent::Type changeEventType();
// Sends that event to `widget` and every widget below it.
void announceChange(QWidget *widget);

} // namespace SidebarEnvironment

} // namespace qm
