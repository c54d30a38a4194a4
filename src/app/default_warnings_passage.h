#pragma once

#include <QtCore/QtGlobal>

namespace qm {

// While one exists, every warning of Qt's default category reaches the message handler,
// whatever QT_LOGGING_RULES hides: Qt drops a message its rules hide before any handler
// sees it, and Qt's X11 platform warns there, and only there, just before it or Xlib
// calls exit() on a lost display. The handler hands on only what the rules show
// (shownByRules()), so the user sees what they asked for.
//
// It puts a logging filter of its own after the one in place, which still decides every
// category first, with the rules it has by then; the rules are as they were once it goes.
// One at a time (Qt holds one filter), made and destroyed on the main thread.
class DefaultWarningsPassage {
public:
    DefaultWarningsPassage();
    ~DefaultWarningsPassage();
    DefaultWarningsPassage(const DefaultWarningsPassage &) = delete;
    DefaultWarningsPassage &operator=(const DefaultWarningsPassage &) = delete;

    // Whether the logging rules show the message: false only for a warning of the default
    // category while they hide those. Any thread.
    static bool shownByRules(QtMsgType type, const QMessageLogContext &context);
};

} // namespace qm
