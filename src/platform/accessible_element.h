#pragma once

// Another application's window elements, read one attribute at a time as the macOS
// accessibility interface names them ("AXRole", "AXValue", "AXTitle", "AXChildren",
// "AXParent", "AXSelected", "AXFocused", "AXPosition", "AXSize", "AXFocusedWindow",
// "AXFocusedUIElement") and with its error codes, so that the code reading a window
// is the same over AT-SPI (atspi_accessible_element.h) and over a JSON fixture tree
// (json_accessible_element.h). Reads block (they ask the other process): call them on
// a worker thread.

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <memory>
#include <optional>
#include <variant>

namespace qm {

class AccessibleElement;
using AccessibleElementPointer = std::shared_ptr<AccessibleElement>;

// The accessibility interface's error codes.
namespace AccessibilityError {
inline constexpr int success = 0;
inline constexpr int failure = -25200;
inline constexpr int illegalArgument = -25201;
inline constexpr int invalidUIElement = -25202;
inline constexpr int invalidObserver = -25203;
inline constexpr int cannotComplete = -25204;
inline constexpr int attributeUnsupported = -25205;
inline constexpr int actionUnsupported = -25206;
inline constexpr int notificationUnsupported = -25207;
inline constexpr int notImplemented = -25208;
inline constexpr int notificationAlreadyRegistered = -25209;
inline constexpr int notificationNotRegistered = -25210;
inline constexpr int apiDisabled = -25211;
inline constexpr int noValue = -25212;
inline constexpr int parameterizedAttributeUnsupported = -25213;
inline constexpr int notEnoughPrecision = -25214;
} // namespace AccessibilityError

// "success", "cannot_complete", ...; "unknown" for a code outside the interface's list.
QString accessibilityErrorLabel(int code);

// What one attribute read gives: an error code, and on success a value of the kind the
// attribute holds (none when it holds nothing).
struct AccessibilityValue {
    using Value = std::variant<std::monostate, QString, bool, QPointF, QSizeF, AccessibleElementPointer,
                               QList<AccessibleElementPointer>>;

    int error = AccessibilityError::success;
    Value value;

    static AccessibilityValue failed(int code) { return {code, std::monostate{}}; }
};

class AccessibleElement {
public:
    virtual ~AccessibleElement();

    virtual AccessibilityValue attribute(const QString &name) = 0;
    // The window-server number of a window element; nothing (an error) otherwise.
    virtual std::optional<quint32> windowNumber() = 0;
};

// The small readers every caller uses; none reports an error: an attribute that cannot
// be read, or holds a value of another kind, reads as absent (an empty list for the
// children).
namespace AccessibilityReaders {

// "AXFocusedUIElement".
AccessibleElementPointer focusedElement(AccessibleElement &element);
// "AXPosition" and "AXSize", both readable.
std::optional<QRectF> frame(AccessibleElement &element);
std::optional<QString> stringAttribute(const QString &name, AccessibleElement &element);
std::optional<bool> boolAttribute(const QString &name, AccessibleElement &element);
// "AXChildren".
QList<AccessibleElementPointer> children(AccessibleElement &element);

} // namespace AccessibilityReaders

} // namespace qm
