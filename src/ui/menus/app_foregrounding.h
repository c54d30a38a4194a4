#pragma once

// Brings one of the program's windows (Settings, History, share card, viewer) to the
// front. The main menu may have changed since its last pass, so the pass runs first,
// every time, and the window is given the main menu to carry; then the window is
// shown, raised and given the keyboard.

#include <functional>

class QWidget;

namespace qm::AppForegrounding {

// The main menu's pass for a window coming forward; the shell sets it at start-up,
// and nothing runs before that.
void setMenuCustomizationPass(std::function<void(QWidget *window)> pass);
void showWindow(QWidget *window);

} // namespace qm::AppForegrounding
