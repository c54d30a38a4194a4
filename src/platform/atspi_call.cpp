#include "platform/atspi_call.h"

#include "platform/accessible_element.h"

#include <QtCore/QThread>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

#include <algorithm>

namespace qm {

AtspiCall::AtspiCall(const QDBusConnection &connection, const QDeadlineTimer &deadline, const QString &service,
                     const QString &path, const QString &interface, const QString &method,
                     const QList<QVariant> &arguments)
{
    const qint64 remaining = deadline.remainingTime();
    if (!connection.isConnected()) {
        m_error = AccessibilityError::apiDisabled;
        return;
    }
    if (remaining == 0)
        return;
    const int timeout = remaining < 0 ? longestWaitMs : int(std::clamp<qint64>(remaining, 1, longestWaitMs));
    m_deadline = deadline;
    if (remaining > 0 && remaining <= longestWaitMs)
        m_timeoutAtDeadlineMs = timeout;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    m_call = connection.asyncCall(message, timeout);
}

int AtspiCall::wait(QList<QVariant> *arguments)
{
    if (!m_call)
        return m_error;
    m_call->waitForFinished();
    if (m_call->isError()) {
        const int code = errorCode(m_call->error());
        // D-Bus times calls out on a coarse timer, which may end one up to 5% before the
        // deadline it was given: a call that waited out the read's time leaves none to the
        // calls after it.
        const qint64 left = m_deadline.remainingTime();
        if (code == AccessibilityError::cannotComplete && left > 0 && left <= m_timeoutAtDeadlineMs / 20 + 2)
            QThread::msleep(quint64(left));
        return code;
    }
    if (arguments)
        *arguments = m_call->reply().arguments();
    return AccessibilityError::success;
}

int AtspiCall::errorCode(const QDBusError &error)
{
    switch (error.type()) {
    case QDBusError::NoError:
        return AccessibilityError::success;
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return AccessibilityError::cannotComplete;
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
        return AccessibilityError::invalidUIElement;
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownProperty:
    case QDBusError::InvalidArgs:
    case QDBusError::NotSupported:
        return AccessibilityError::attributeUnsupported;
    case QDBusError::Disconnected:
        return AccessibilityError::apiDisabled;
    default:
        // Names QDBusError has no type for.
        if (error.name() == u"org.freedesktop.DBus.Error.NameHasNoOwner")
            return AccessibilityError::invalidUIElement;
        return AccessibilityError::failure;
    }
}

std::optional<QVariant> AtspiCall::unwrapped(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return std::nullopt;
}

QList<std::pair<QString, QString>> AtspiCall::references(const QVariant &value)
{
    QList<std::pair<QString, QString>> list;
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return list;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != u"a(so)")
        return list;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString bus;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> bus >> path;
        argument.endStructure();
        list.append({bus, path.path()});
    }
    argument.endArray();
    return list;
}

std::optional<std::pair<QString, QString>> AtspiCall::reference(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != u"(so)")
        return std::nullopt;
    QString bus;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> bus >> path;
    argument.endStructure();
    return std::pair{bus, path.path()};
}

QList<quint32> AtspiCall::unsignedList(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QList<quint32>>())
        return value.value<QList<quint32>>();
    QList<quint32> list;
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return list;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != u"au")
        return list;
    argument.beginArray();
    while (!argument.atEnd()) {
        quint32 word = 0;
        argument >> word;
        list.append(word);
    }
    argument.endArray();
    return list;
}

} // namespace qm
