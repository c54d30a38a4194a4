#pragma once

#include "app/default_warnings_passage.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>
#include <optional>

namespace qm {

// The quit's steps for the moment the X server goes away. Qt's X11 platform then ends
// the process itself: it warns "The X11 connection broke ..." and calls exit() from
// inside the event loop (or from Xlib's I/O error handler), so exec() never returns and
// main()'s objects are never torn down. This watches Qt's messages for that warning,
// runs the steps as it comes, on the main thread, while everything still exists, and
// then ends the process with status 1 itself (`end`), before Qt's exit() begins.
//
// The warning reaches this whatever QT_LOGGING_RULES says (DefaultWarningsPassage): a
// rule that hid it used to leave the steps to a later such message, which Xlib gives
// while exit() already destroys the static objects the steps use.
//
// The end skips exit()'s destructors of static objects: threads of Qt's and of its
// libraries may still use them, and Xlib, closing a display whose connection is gone,
// would call exit() again from inside exit(). The steps must leave nothing of theirs
// running on another thread when they return; standard output and error are flushed.
//
// The steps run once, and only while this is armed (from construction until disarm(),
// which the normal quit calls as exec() returns); a warning from another thread is
// passed on and nothing more, since the main thread still uses what the steps touch.
// They run inside Qt's message handling: messages they write go straight to standard
// error. They must run no event loop and leave the display alone.
//
// One at a time, made on the main thread; every message the rules show still reaches
// the handler that was installed before, and the rules are as they were once this goes.
class DisplayLossShutdown {
public:
    // Flushes standard output and error and ends the process with status 1 at once.
    static void endProcess();
    // Whether the message is the warning Qt's X11 platform gives just before it, or Xlib,
    // calls exit() on a lost display.
    static bool isDisplayLoss(QtMsgType type, const QString &message);

    explicit DisplayLossShutdown(std::function<void()> steps, std::function<void()> end = &endProcess);
    ~DisplayLossShutdown();
    DisplayLossShutdown(const DisplayLossShutdown &) = delete;
    DisplayLossShutdown &operator=(const DisplayLossShutdown &) = delete;

    void disarm();

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
    std::function<void()> m_steps;
    std::function<void()> m_end;
    std::optional<DefaultWarningsPassage> m_defaultWarnings;
};

} // namespace qm
