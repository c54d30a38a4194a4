#include "platform/application_workspace.h"

#include "platform/x11_application_workspace.h"

namespace qm {

ApplicationWorkspace::ApplicationWorkspace(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<RunningApplication>();
}

ApplicationWorkspace::~ApplicationWorkspace() = default;

ApplicationWorkspace *ApplicationWorkspace::shared()
{
    // Lives until the process ends; its socket notifier belongs to the main thread.
    static auto *workspace = new X11ApplicationWorkspace();
    return workspace;
}

} // namespace qm
