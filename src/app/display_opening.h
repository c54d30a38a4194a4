#pragma once

#include "app/default_warnings_passage.h"
#include "platform/xlib_connection_loss_hook.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <functional>
#include <optional>

namespace qm {

// The application object's connection to the display, while it is made. When no display
// can be opened (none is set, or its server is gone by the time Qt reaches it), Qt ends the
// process from QApplication's constructor with a fatal message, which aborts it (a core
// file, and advice to reinstall); when the connection breaks meanwhile, Xlib calls exit(),
// after Qt's warning or, while XOpenDisplay still runs, after a line of its own. Nothing of
// the program's has begun by then: this ends it instead with status 1 and one line on
// standard error that names what Qt reported, such as "Quillmarsh: cannot start: could not
// connect to display :1", whatever QT_LOGGING_RULES hides (DefaultWarningsPassage), and
// without exit()'s destructors of static objects, which Qt's threads may still use.
//
// Qt's messages meanwhile are held, so that a failed start says that one line only, and
// handed on in their order, as the logging rules show them, once the display is open
// (finish()). Made on the main thread before any other thread logs; one at a time.
class DisplayOpening {
public:
    // `end` ends the process with status 1 (DisplayLossShutdown::endProcess).
    explicit DisplayOpening(std::function<void()> end);
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening &) = delete;
    DisplayOpening &operator=(const DisplayOpening &) = delete;

    // The display is open: the messages held go on to the handler installed before.
    void finish();

    // The line a failed opening writes: the first thing Qt's platform warned about (the
    // cause, where the logging rules show it), else which display it could not open
    // (`display`, the DISPLAY variable). Qt's fatal message itself only advises reinstalling.
    static QByteArray failureLine(const QStringList &platformWarnings, const QString &display);

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static void handleConnectionLoss();
    void fail();
    std::function<void()> m_end;
    std::optional<DefaultWarningsPassage> m_defaultWarnings;
    std::optional<XlibConnectionLossHook> m_connectionLoss;
};

} // namespace qm
