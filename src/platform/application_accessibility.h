#pragma once

// Other applications' accessibility: whether this process may read them, the
// application element of a process, and the notifications of one observed
// application. On Linux this is AT-SPI over D-Bus (atspi_application_accessibility.h).
//
// The readers block on the other process: isProcessTrusted(), application() and
// applicationElement() (and every read of the elements it gives) run on a worker
// thread, one at a time; observe() and stopObserving() run on the owner's thread,
// where the notifications arrive.

#include "platform/accessible_element.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <optional>

namespace qm {

// One application registered with the accessibility interface.
struct AccessibilityApplication {
    // The application's own name on the interface (on AT-SPI its bus name).
    QString id;
    qint64 processIdentifier = 0;

    bool operator==(const AccessibilityApplication &) const = default;
};

// What the desktop knows that a read of one application's tree needs.
struct AccessibilityReadContext {
    // Reads still running then fail with AccessibilityError::cannotComplete.
    QDeadlineTimer deadline;
    // The window server's number of the application's window the desktop shows in front
    // (its active window, else its topmost): what a window element's number is.
    std::optional<quint32> windowNumber;
};

class ApplicationAccessibility : public QObject {
    Q_OBJECT
public:
    ~ApplicationAccessibility() override;

    // Worker thread. Whether other applications may be read at all.
    virtual bool isProcessTrusted() = 0;
    // Worker thread. The application the process registered; nothing when none did.
    virtual std::optional<AccessibilityApplication> application(qint64 processIdentifier,
                                                                const QDeadlineTimer &deadline) = 0;
    // Worker thread. The application's element, whose reads (and those of every element
    // reached from it) end at the context's deadline. "AXFocusedUIElement" is the last
    // element the observed application announced as focused.
    virtual AccessibleElementPointer applicationElement(const AccessibilityApplication &application,
                                                       const AccessibilityReadContext &context) = 0;

    // Owner's thread. Observes the application's notifications (window activated or
    // created, focus, selection and children changes) in place of any observed before;
    // an error code when that cannot be done.
    virtual int observe(const AccessibilityApplication &application) = 0;
    virtual void stopObserving() = 0;

signals:
    // One of the observed application's notifications.
    void notificationReceived();

protected:
    explicit ApplicationAccessibility(QObject *parent = nullptr);
};

} // namespace qm
