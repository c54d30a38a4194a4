#pragma once

// The desktop's accessibility bus (AT-SPI). Its `IsEnabled` switch tells toolkits to
// expose their windows' elements, which is what reading another application's window
// (the Codex window) needs; many desktops leave it off until an assistive tool asks.

#include <QtDBus/QDBusConnection>

namespace qm::AccessibilityBus {

// Sets `org.a11y.Status.IsEnabled` to true on `org.a11y.Bus` of the session bus,
// without waiting for the answer; nothing happens without a session bus or the
// service, and nothing is reported.
void enableAssistiveTechnologies(QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace qm::AccessibilityBus
