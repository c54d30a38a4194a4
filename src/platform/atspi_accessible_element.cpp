/*
 * Answers reads of macOS-style attribute names for one AT-SPI object, known by its bus name and
 * path, with D-Bus calls that share the session's deadline. The first read that needs the role,
 * states, name, extents or children fetches all five together through basics(), and later reads
 * use that snapshot. Text, the parent and the windows' active state are asked for anew at each
 * read. Elements handed out for children, parents, windows and focus share the session, and so its
 * deadline and scale.
 */
#include "platform/atspi_accessible_element.h"

#include "platform/atspi_call.h"
#include "platform/atspi_roles.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusError>

namespace qm {

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The path AT-SPI uses in a reference to say "no object"; it must not be turned into an element.
const QString nullPath = QStringLiteral("/org/a11y/atspi/null");
// GetExtents in screen coordinates.
constexpr quint32 screenCoordinates = 0;

// Takes the answer apart only when it is still a raw D-Bus argument of four 32-bit integers in a
// structure. The signature is checked before streaming, as QDBusArgument does not report a
// mismatch through its operators.
std::optional<QRect> extents(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != u"(iiii)")
        return std::nullopt;
    int x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return QRect(x, y, width, height);
}

} // namespace

// Where an AT-SPI application serves its own element, the one whose children are its windows.
const QString AtspiAccessibleElement::rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

AtspiAccessibleElement::AtspiAccessibleElement(std::shared_ptr<const AtspiReadSession> session, QString bus,
                                               QString path)
    : m_session(std::move(session)), m_bus(std::move(bus)), m_path(std::move(path))
{
}

int AtspiAccessibleElement::errorCode(const QDBusError &error)
{
    return AtspiCall::errorCode(error);
}

// Makes no call: the new element fetches its basics when first read. The bus is passed along with
// the path because a reference names both, and a child may live on another connection than its
// parent.
AccessibleElementPointer AtspiAccessibleElement::element(const QString &bus, const QString &path) const
{
    return std::make_shared<AtspiAccessibleElement>(m_session, bus, path);
}

const AtspiAccessibleElement::Basics &AtspiAccessibleElement::basics()
{
    // Errors are kept as well: once a call has timed out, this element goes on reporting that, and
    // a fresh try needs a new element. The cache is filled once and not reset, so the returned
    // reference holds as long as the element does.
    if (m_basics)
        return *m_basics;
    const AtspiReadSession &s = *m_session;
    const auto call = [&](const QString &interface, const QString &method, const QList<QVariant> &arguments = {}) {
        return AtspiCall(s.connection, s.deadline, m_bus, m_path, interface, method, arguments);
    };
    // All in flight before the first answer is waited for.
    AtspiCall role = call(accessibleInterface, QStringLiteral("GetRole"));
    AtspiCall state = call(accessibleInterface, QStringLiteral("GetState"));
    AtspiCall name = call(propertiesInterface, QStringLiteral("Get"), {accessibleInterface, QStringLiteral("Name")});
    AtspiCall extentsCall = call(QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"),
                                 {QVariant::fromValue(screenCoordinates)});
    AtspiCall children = call(accessibleInterface, QStringLiteral("GetChildren"));

    Basics b;
    QList<QVariant> reply;
    // Each answer keeps its own error, so an object without the Component interface loses its
    // position and size but still has a role, a name and children.
    b.roleError = role.wait(&reply);
    if (!b.roleError)
        b.role = reply.value(0).toUInt();
    b.stateError = state.wait(&reply);
    if (!b.stateError) {
        // The state set comes as two 32-bit words; value() gives 0 for a word that is not there,
        // so a short list reads as states not set.
        const QList<quint32> words = AtspiCall::unsignedList(reply.value(0));
        b.states = AtspiRoles::stateSet(words.value(0), words.value(1));
    }
    b.nameError = name.wait(&reply);
    // Properties.Get wraps its result in a variant; an answer that cannot be unwrapped counts as
    // an empty name, not as an error.
    if (!b.nameError)
        b.name = AtspiCall::unwrapped(reply.value(0)).value_or(QVariant()).toString();
    b.extentsError = extentsCall.wait(&reply);
    if (!b.extentsError) {
        // An answer of another shape becomes an error, so that position and size read as absent
        // and not as an empty rectangle at the origin.
        if (const std::optional<QRect> rect = extents(reply.value(0)))
            b.extents = *rect;
        else
            b.extentsError = AccessibilityError::noValue;
    }
    b.childrenError = children.wait(&reply);
    if (!b.childrenError)
        b.children = AtspiCall::references(reply.value(0));
    m_basics = std::move(b);
    return *m_basics;
}

AccessibilityValue AtspiAccessibleElement::attribute(const QString &name)
{
    if (name == u"AXRole")
        return role();
    if (name == u"AXValue")
        return value();
    if (name == u"AXTitle") {
        const Basics &b = basics();
        if (b.nameError)
            return AccessibilityValue::failed(b.nameError);
        // An empty name is a success here, while AXValue treats it as no value.
        return {AccessibilityError::success, b.name};
    }
    if (name == u"AXSelected" || name == u"AXFocused") {
        const Basics &b = basics();
        if (b.stateError)
            return AccessibilityValue::failed(b.stateError);
        const auto state = name == u"AXSelected" ? AtspiRoles::selected : AtspiRoles::focused;
        return {AccessibilityError::success, AtspiRoles::hasState(b.states, state)};
    }
    if (name == u"AXPosition" || name == u"AXSize") {
        const Basics &b = basics();
        if (b.extentsError)
            return AccessibilityValue::failed(b.extentsError);
        // Extents come in pixels and leave in points: at 2 pixels per point an x of 301 becomes
        // 150.5. A scale of 0 or less counts as 1, which also keeps the division defined.
        const double scale = m_session->pixelsPerPoint > 0 ? m_session->pixelsPerPoint : 1;
        if (name == u"AXPosition")
            return {AccessibilityError::success, QPointF(b.extents.x() / scale, b.extents.y() / scale)};
        return {AccessibilityError::success, QSizeF(b.extents.width() / scale, b.extents.height() / scale)};
    }
    if (name == u"AXChildren") {
        const Basics &b = basics();
        if (b.childrenError)
            return AccessibilityValue::failed(b.childrenError);
        QList<AccessibleElementPointer> children;
        children.reserve(b.children.size());
        // Null references are left out, so the list can be shorter than the object's answer.
        for (const auto &[bus, path] : b.children) {
            if (path != nullPath)
                children.append(element(bus, path));
        }
        return {AccessibilityError::success, children};
    }
    if (name == u"AXParent")
        return parent();
    if (name == u"AXFocusedWindow")
        return focusedWindow();
    if (name == u"AXFocusedUIElement")
        return focusedUIElement();
    return AccessibilityValue::failed(AccessibilityError::attributeUnsupported);
}

AccessibilityValue AtspiAccessibleElement::role()
{
    const Basics &b = basics();
    if (b.roleError)
        return AccessibilityValue::failed(b.roleError);
    // The mapping also takes the states into account; when only those could not be read, the role
    // is still given, mapped as if none were set.
    return {AccessibilityError::success, AtspiRoles::axRole(b.role, b.stateError ? 0 : b.states)};
}

AccessibilityValue AtspiAccessibleElement::value()
{
    const Basics &b = basics();
    if (b.roleError)
        return AccessibilityValue::failed(b.roleError);
    const QString axRole = AtspiRoles::axRole(b.role, b.states);
    // Editable text is asked for its content even when it has a name, since the name may be only a
    // label. Other roles give their name first; static text without a usable name falls back to
    // its content, and the rest fail with the name's error or noValue.
    if (axRole == u"AXTextArea" || axRole == u"AXTextField")
        return text();
    if (!b.nameError && !b.name.isEmpty())
        return {AccessibilityError::success, b.name};
    if (axRole == u"AXStaticText")
        return text();
    return AccessibilityValue::failed(b.nameError ? b.nameError : AccessibilityError::noValue);
}

AccessibilityValue AtspiAccessibleElement::text()
{
    const AtspiReadSession &s = *m_session;
    // From offset 0 to -1, which AT-SPI takes as the end of the text, so the whole content comes
    // in one call.
    AtspiCall call(s.connection, s.deadline, m_bus, m_path, QStringLiteral("org.a11y.atspi.Text"),
                   QStringLiteral("GetText"), {QVariant(0), QVariant(-1)});
    QList<QVariant> reply;
    if (const int error = call.wait(&reply))
        return AccessibilityValue::failed(error);
    return {AccessibilityError::success, reply.value(0).toString()};
}

AccessibilityValue AtspiAccessibleElement::parent()
{
    const AtspiReadSession &s = *m_session;
    AtspiCall call(s.connection, s.deadline, m_bus, m_path, propertiesInterface, QStringLiteral("Get"),
                   {accessibleInterface, QStringLiteral("Parent")});
    QList<QVariant> reply;
    if (const int error = call.wait(&reply))
        return AccessibilityValue::failed(error);
    const std::optional<QVariant> value = AtspiCall::unwrapped(reply.value(0));
    const auto reference = value ? AtspiCall::reference(*value) : std::nullopt;
    // An answer that is no reference and a null reference both mean that there is no parent.
    if (!reference || reference->second == nullPath)
        return AccessibilityValue::failed(AccessibilityError::noValue);
    return {AccessibilityError::success, element(reference->first, reference->second)};
}

AccessibilityValue AtspiAccessibleElement::focusedWindow()
{
    const Basics &b = basics();
    if (b.childrenError)
        return AccessibilityValue::failed(b.childrenError);
    // The application's windows are its children; the active one is in front.
    const AtspiReadSession &s = *m_session;
    // Every window is asked before any answer is awaited, so one slow window does not delay the
    // question to the next. Entry i must stay the answer for b.children[i], as the loop below
    // pairs them by index.
    QList<AtspiCall> states;
    for (const auto &[bus, path] : b.children)
        states.append(AtspiCall(s.connection, s.deadline, bus, path, accessibleInterface, QStringLiteral("GetState")));
    int firstError = AccessibilityError::success;
    for (qsizetype i = 0; i < states.size(); ++i) {
        QList<QVariant> reply;
        if (const int error = states[i].wait(&reply)) {
            if (!firstError)
                firstError = error;
            // A window that fails to answer is passed over, as a later one may still be the active
            // one.
            continue;
        }
        const QList<quint32> words = AtspiCall::unsignedList(reply.value(0));
        if (AtspiRoles::hasState(AtspiRoles::stateSet(words.value(0), words.value(1)), AtspiRoles::active))
            return {AccessibilityError::success, element(b.children[i].first, b.children[i].second)};
    }
    // A time-out says more than "none is active".
    return AccessibilityValue::failed(firstError == AccessibilityError::cannotComplete ? firstError
                                                                                         : AccessibilityError::noValue);
}

AccessibilityValue AtspiAccessibleElement::focusedUIElement()
{
    if (m_session->focusedPath.isEmpty())
        return AccessibilityValue::failed(AccessibilityError::noValue);
    // The session holds only a path, so it is looked up on this element's own bus, without any
    // call.
    return {AccessibilityError::success, element(m_bus, m_session->focusedPath)};
}

std::optional<quint32> AtspiAccessibleElement::windowNumber()
{
    return m_session->windowNumber;
}

} // namespace qm
