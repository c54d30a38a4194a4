#pragma once

namespace qm {

// Xlib's own answer to a display connection that breaks: it prints "X connection to :1
// broken (explicit kill or server shutdown)." and calls exit(). Qt puts a handler of its
// own in place once its display is open, but while XOpenDisplay still talks to the server
// Xlib's is the one that runs. While a hook exists, `lost` runs in its place, on the
// thread whose Xlib call found the loss; it should end the process (if it returns, Xlib
// calls exit() as before).
//
// A handler put in place meanwhile (Qt's) stays when the hook goes. One at a time, made
// and destroyed on the main thread.
class XlibConnectionLossHook {
public:
    explicit XlibConnectionLossHook(void (*lost)());
    ~XlibConnectionLossHook();
    XlibConnectionLossHook(const XlibConnectionLossHook &) = delete;
    XlibConnectionLossHook &operator=(const XlibConnectionLossHook &) = delete;
};

} // namespace qm
