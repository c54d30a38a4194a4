/*
 * Routes Xlib's process-wide I/O error handler to a plain callback for as long as the hook lives.
 */
#include "platform/xlib_connection_loss_hook.h"

// Xlib's macros (Bool, Status, None...) stay confined to this file.
#include <X11/Xlib.h>

#include <atomic>

namespace qm {

namespace {

std::atomic<void (*)()> g_lost{nullptr};
XIOErrorHandler g_previousHandler = nullptr;

int handleIOError(Display *)
{
    if (void (*lost)() = g_lost.load())
        lost();
    return 0;
}

} // namespace

XlibConnectionLossHook::XlibConnectionLossHook(void (*lost)())
{
    g_lost.store(lost);
    g_previousHandler = XSetIOErrorHandler(&handleIOError);
}

XlibConnectionLossHook::~XlibConnectionLossHook()
{
    // Xlib tells the current handler only by replacing it, so the previous one goes in first and a
    // foreign one is put back.
    const XIOErrorHandler current = XSetIOErrorHandler(g_previousHandler);
    if (current != &handleIOError)
        XSetIOErrorHandler(current);
    g_lost.store(nullptr);
}

} // namespace qm
