#pragma once

#include "desktop/desktop_focus_service.h"
#include "desktop/t3code/t3_code_database.h"
#include "models/t3_code_window_context.h"

#include <memory>

namespace qm {

// T3 Code as a focus source: while it is frontmost, its state database gives the
// latest thread and project every 4 seconds ("t3code_foreground", "t3code_poll";
// "t3code_backgrounded", "t3code_not_running", "t3code_terminated" when it goes).
class T3CodeFocusService : public DesktopFocusService<T3CodeWindowContext> {
public:
    static inline const QString applicationID = QStringLiteral("com.t3tools.t3code");

    // The database at its default path when none is given.
    T3CodeFocusService(std::unique_ptr<DesktopFocusSink<T3CodeWindowContext>> sink,
                       ApplicationWorkspace &workspace,
                       std::shared_ptr<const T3CodeDatabase> database = nullptr,
                       std::chrono::milliseconds refreshInterval = std::chrono::seconds(4), QObject *parent = nullptr);

    static DesktopFocusProfile defaultProfile();
};

} // namespace qm
