#pragma once

#include <QtCore/QtGlobal>

#include <functional>

namespace qm {

// The quit's steps for the moment the X server goes away. Qt's X11 platform then ends
// the process itself: it warns "The X11 connection broke ..." and calls exit() from
// inside the event loop, so exec() never returns and main()'s objects are never torn
// down. This watches Qt's messages for that warning and runs the steps as it comes, on
// the main thread, while everything still exists; Qt's exit() follows.
//
// Not at exit() itself: by then the main thread's thread-local objects are gone, and the
// statics made since the handlers were registered with it, which the steps would use.
//
// The steps run once, and only while this is armed (from construction until disarm(),
// which the normal quit calls as exec() returns); a warning from another thread is
// passed on and nothing more, since the main thread still uses what the steps touch.
// They run inside Qt's message handling: messages they write go straight to standard
// error. They must run no event loop and leave the display alone.
//
// One at a time, made on the main thread; every message still reaches the handler
// that was installed before.
class DisplayLossShutdown {
public:
    explicit DisplayLossShutdown(std::function<void()> steps);
    ~DisplayLossShutdown();
    DisplayLossShutdown(const DisplayLossShutdown &) = delete;
    DisplayLossShutdown &operator=(const DisplayLossShutdown &) = delete;

    void disarm();

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
    std::function<void()> m_steps;
};

} // namespace qm
