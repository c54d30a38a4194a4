/*
 * Keeps one callback for the whole process and runs it on a window before that window is shown.
 */
#include "ui/menus/app_foregrounding.h"

#include <QtWidgets/QWidget>

namespace qm::AppForegrounding {

namespace {

std::function<void(QWidget *)> &menuCustomizationPass()
{
    static std::function<void(QWidget *)> pass;
    return pass;
}

} // namespace

void setMenuCustomizationPass(std::function<void(QWidget *window)> pass)
{
    menuCustomizationPass() = std::move(pass);
}

void showWindow(QWidget *window)
{
    // Runs before the null check, so the pass must accept a null window.
    if (const auto &pass = menuCustomizationPass())
        pass(window);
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
