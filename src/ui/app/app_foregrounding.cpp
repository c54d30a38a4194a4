/*
 * Brings a window to the front, after running the menu pass registered through
 * setMenuCustomizationPass().
 */
#include "ui/app/app_foregrounding.h"

#include <QtWidgets/QWidget>

namespace qm::AppForegrounding {

namespace {

std::function<void()> &menuCustomizationPass()
{
    static std::function<void()> pass;
    return pass;
}

} // namespace

void setMenuCustomizationPass(std::function<void()> pass)
{
    menuCustomizationPass() = std::move(pass);
}

void showWindow(QWidget *window)
{
    // Runs even when there is no window; an unset pass is skipped.
    if (const auto &pass = menuCustomizationPass())
        pass();
    if (!window)
        return;
    // show() alone would leave a minimized window minimized.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

} // namespace qm::AppForegrounding
