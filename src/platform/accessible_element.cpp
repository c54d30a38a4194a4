/*
 * Reads single attributes off an element and hands them back as plain optional values, and gives
 * error codes their text labels. The readers all pass through valueOf(), which makes one
 * attribute() call and turns both a failed read and a value of another kind into nothing. The
 * error code is dropped on the way, so a caller that must tell a time-out from a missing value has
 * to call attribute() itself. Nothing is cached here.
 */
#include "platform/accessible_element.h"

#include <QtCore/QRectF>

namespace qm {

AccessibleElement::~AccessibleElement() = default;

QString accessibilityErrorLabel(int code)
{
    switch (code) {
    case AccessibilityError::success:
        return QStringLiteral("success");
    case AccessibilityError::failure:
        return QStringLiteral("failure");
    case AccessibilityError::illegalArgument:
        return QStringLiteral("illegal_argument");
    case AccessibilityError::invalidUIElement:
        return QStringLiteral("invalid_ui_element");
    case AccessibilityError::invalidObserver:
        return QStringLiteral("invalid_observer");
    case AccessibilityError::cannotComplete:
        return QStringLiteral("cannot_complete");
    case AccessibilityError::attributeUnsupported:
        return QStringLiteral("attribute_unsupported");
    case AccessibilityError::actionUnsupported:
        return QStringLiteral("action_unsupported");
    case AccessibilityError::notificationUnsupported:
        return QStringLiteral("notification_unsupported");
    case AccessibilityError::notImplemented:
        return QStringLiteral("not_implemented");
    case AccessibilityError::notificationAlreadyRegistered:
        return QStringLiteral("notification_already_registered");
    case AccessibilityError::notificationNotRegistered:
        return QStringLiteral("notification_not_registered");
    case AccessibilityError::apiDisabled:
        return QStringLiteral("api_disabled");
    case AccessibilityError::noValue:
        return QStringLiteral("no_value");
    case AccessibilityError::parameterizedAttributeUnsupported:
        return QStringLiteral("parameterized_attribute_unsupported");
    case AccessibilityError::notEnoughPrecision:
        return QStringLiteral("not_enough_precision");
    default:
        return QStringLiteral("unknown");
    }
}

namespace AccessibilityReaders {

namespace {

// T must be exactly one of the alternatives of AccessibilityValue::Value, as std::get_if does no
// conversion: asking for a bool where the element gave a QString yields nothing, and so does a
// success that holds std::monostate.
template <typename T>
std::optional<T> valueOf(AccessibleElement &element, const QString &name)
{
    AccessibilityValue read = element.attribute(name);
    if (read.error != AccessibilityError::success)
        return std::nullopt;
    if (T *value = std::get_if<T>(&read.value))
        return std::move(*value);
    return std::nullopt;
}

} // namespace

AccessibleElementPointer focusedElement(AccessibleElement &element)
{
    // A successful read may itself hold a null pointer; it ends up the same as an absent one, so
    // callers need a single null check.
    return valueOf<AccessibleElementPointer>(element, QStringLiteral("AXFocusedUIElement")).value_or(nullptr);
}

std::optional<QRectF> frame(AccessibleElement &element)
{
    const std::optional<QPointF> position = valueOf<QPointF>(element, QStringLiteral("AXPosition"));
    if (!position)
        return std::nullopt;
    // Position and size are two reads; the second is not made when the first gives nothing.
    const std::optional<QSizeF> size = valueOf<QSizeF>(element, QStringLiteral("AXSize"));
    if (!size)
        return std::nullopt;
    return QRectF(*position, *size);
}

std::optional<QString> stringAttribute(const QString &name, AccessibleElement &element)
{
    return valueOf<QString>(element, name);
}

std::optional<bool> boolAttribute(const QString &name, AccessibleElement &element)
{
    return valueOf<bool>(element, name);
}

QList<AccessibleElementPointer> children(AccessibleElement &element)
{
    QList<AccessibleElementPointer> list =
        valueOf<QList<AccessibleElementPointer>>(element, QStringLiteral("AXChildren")).value_or(QList<AccessibleElementPointer>());
    // Callers may then dereference each entry without a check.
    list.removeAll(nullptr);
    return list;
}

} // namespace AccessibilityReaders

} // namespace qm
