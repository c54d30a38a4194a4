/*
 * Binds the generic focus service to T3 Code by handing its base class a profile of texts, reason
 * codes and polling interval, and a closure that reads the latest context from the database.
 */
#include "desktop/t3code/t3_code_focus_service.h"

namespace qm {

DesktopFocusProfile T3CodeFocusService::defaultProfile()
{
    // The fields are filled by position and eight neighbours are all strings, so a swapped pair
    // would still compile.
    return {applicationID,
            QStringLiteral("Waiting for T3 Code foreground"),
            QStringLiteral("T3 Code context ready"),
            QStringLiteral("T3 Code frontmost; no project state found"),
            QStringLiteral("t3code_foreground"),
            QStringLiteral("t3code_poll"),
            QStringLiteral("t3code_backgrounded"),
            QStringLiteral("t3code_not_running"),
            QStringLiteral("t3code_terminated"),
            std::chrono::seconds(4)};
}

T3CodeFocusService::T3CodeFocusService(std::unique_ptr<DesktopFocusSink<T3CodeWindowContext>> sink,
                                       ApplicationWorkspace &workspace,
                                       std::shared_ptr<const T3CodeDatabase> database,
                                       std::chrono::milliseconds refreshInterval, QObject *parent)
    : DesktopFocusService(std::move(sink), workspace,
                          [&] {
                              DesktopFocusProfile profile = defaultProfile();
                              // Replaces the profile's own 4 seconds, so an interval changed only
                              // in defaultProfile() never reaches a service built here; the
                              // constructor's default argument decides.
                              profile.refreshInterval = refreshInterval;
                              return profile;
                          }(),
                          [database = database ? std::move(database) : std::make_shared<const T3CodeDatabase>()] {
                              // The closure holds its own shared pointer, which keeps the database
                              // alive after the constructor's parameter is gone.
                              return database->latestContext();
                          },
                          parent)
{
}

} // namespace qm
