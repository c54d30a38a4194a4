#pragma once

// One object of another application's AT-SPI tree, read over D-Bus on the
// accessibility bus and presented with the macOS attribute names:
// "AXRole" from the AT-SPI role and states (atspi_roles.h), "AXTitle" the name,
// "AXValue" the name or the text of static texts and the text of text areas,
// "AXSelected" and "AXFocused" the states, "AXPosition" and "AXSize" the screen
// extents in points, "AXChildren" and "AXParent" the tree; on the application,
// "AXFocusedWindow" its active frame and "AXFocusedUIElement" the element it last
// announced as focused.
//
// The first read of an object asks for its role, states, name, extents and children
// in one go (five calls in flight at once, so one round trip); every call is bounded by
// the read's deadline. D-Bus errors become the accessibility interface's codes: a time-out
// -25204, an unknown object -25202, a missing interface -25205, no bus -25211.
// Used on one worker thread at a time.

#include "platform/accessible_element.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QRect>
#include <QtDBus/QDBusConnection>
#include <optional>

class QDBusError;

namespace qm {

// What every object of one read shares.
struct AtspiReadSession {
    QDBusConnection connection{QString()};
    QDeadlineTimer deadline;
    std::optional<quint32> windowNumber;
    // Screen extents are in pixels; attributes are in points.
    double pixelsPerPoint = 1;
    // The object the application last announced as focused, on its bus; empty for none.
    QString focusedPath;
};

class AtspiAccessibleElement : public AccessibleElement {
public:
    AtspiAccessibleElement(std::shared_ptr<const AtspiReadSession> session, QString bus, QString path);

    AccessibilityValue attribute(const QString &name) override;
    std::optional<quint32> windowNumber() override;

    const QString &bus() const { return m_bus; }
    const QString &path() const { return m_path; }

    // The path of an application's root object.
    static const QString rootPath;
    // The accessibility code of a D-Bus error reply (a time-out, an unknown object...).
    static int errorCode(const QDBusError &error);

private:
    struct Basics {
        int roleError = AccessibilityError::success;
        quint32 role = 0;
        int stateError = AccessibilityError::success;
        quint64 states = 0;
        int nameError = AccessibilityError::success;
        QString name;
        int extentsError = AccessibilityError::success;
        QRect extents;
        int childrenError = AccessibilityError::success;
        QList<std::pair<QString, QString>> children;
    };

    const Basics &basics();
    AccessibilityValue role();
    AccessibilityValue value();
    AccessibilityValue text();
    AccessibilityValue parent();
    AccessibilityValue focusedWindow();
    AccessibilityValue focusedUIElement();
    AccessibleElementPointer element(const QString &bus, const QString &path) const;

    std::shared_ptr<const AtspiReadSession> m_session;
    QString m_bus;
    QString m_path;
    std::optional<Basics> m_basics;
};

} // namespace qm
