#pragma once

#include "platform/user_idle_time.h"

#include <memory>

namespace qm {

// Idle time from the XScreenSaver extension (the server's own count since the last
// input event of any kind) on a display connection of our own, opened at the first
// question. Without a display, or without the extension, it answers 0. The connection
// is closed by close() or at destruction, whether or not its server is still there.
class XScreenSaverIdleTime : public UserIdleTime {
public:
    XScreenSaverIdleTime();
    ~XScreenSaverIdleTime() override;
    XScreenSaverIdleTime(const XScreenSaverIdleTime &) = delete;
    XScreenSaverIdleTime &operator=(const XScreenSaverIdleTime &) = delete;

    double secondsSinceLastInput() override;
    // Closes its connection, also one whose server is gone, without ending the process.
    void close() override;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
    bool m_tried = false;
};

} // namespace qm
