/*
 * Binds the card services to the shared desktop actions and viewer window controller, looking up
 * the controller only when content is shown.
 */
#include "ui/modules/module_card_services.h"

#include "models/viewer_content.h"
#include "platform/gui/desktop_actions.h"
#include "ui/viewer/viewer_window_controller.h"

namespace qm {

ModuleCardServices ModuleCardServices::standard()
{
    return {&DesktopActions::shared(), [](const ViewerContent &content) { ViewerWindowController::shared().show(content); }};
}

} // namespace qm
