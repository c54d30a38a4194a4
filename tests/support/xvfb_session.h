#pragma once

// A private X server (Xvfb, on a display number it picks itself) with the openbox
// window manager, for tests and benchmarks of real window-manager behaviour. Started
// once per process, before the Qt application connects: it points DISPLAY at itself
// and makes Qt use the xcb platform. Where Xvfb cannot start, nothing changes and
// `skipReason()` says why.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qm::test {

class XvfbSession {
public:
    // `screen` as Xvfb takes it: width x height x depth.
    static void startShared(const QString &screen = QStringLiteral("1280x800x24"));
    static void stopShared();
    static bool isRunning();
    static QByteArray displayName();
    static QString skipReason();
};

} // namespace qm::test

// Skips the current test where there is no private X server.
#define QM_REQUIRE_XVFB()                                                                                              \
    do {                                                                                                               \
        if (!::qm::test::XvfbSession::isRunning())                                                                     \
            GTEST_SKIP() << ::qm::test::XvfbSession::skipReason().toStdString();                                       \
    } while (false)
