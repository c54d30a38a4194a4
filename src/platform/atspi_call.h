#pragma once

// One D-Bus method call of the AT-SPI readers, bounded by the read's deadline: sent at
// once, so that several can be in flight, and waited for when its answer is needed.
// A deadline that has passed sends nothing and answers "cannot complete"; without a
// connection the answer is "API disabled".

#include <QtCore/QDeadlineTimer>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusPendingCall>
#include <optional>

class QDBusArgument;
class QDBusError;

namespace qm {

class AtspiCall {
public:
    // No single call waits longer than this, whatever the deadline.
    static constexpr int longestWaitMs = 1000;

    AtspiCall(const QDBusConnection &connection, const QDeadlineTimer &deadline, const QString &service,
              const QString &path, const QString &interface, const QString &method,
              const QList<QVariant> &arguments = {});

    // Waits for the answer: an accessibility error code (0 on success) and the reply's
    // arguments.
    int wait(QList<QVariant> *arguments = nullptr);

    // A D-Bus error as an accessibility error code.
    static int errorCode(const QDBusError &error);

    // Readers of the AT-SPI types in replies.
    static std::optional<QVariant> unwrapped(const QVariant &value); // of a property's variant
    static QList<std::pair<QString, QString>> references(const QVariant &value); // a(so)
    static std::optional<std::pair<QString, QString>> reference(const QVariant &value); // (so)
    static QList<quint32> unsignedList(const QVariant &value); // au

private:
    std::optional<QDBusPendingCall> m_call;
    QDeadlineTimer m_deadline;
    // The call's time-out when it ends at the deadline (not at longestWaitMs), else 0.
    int m_timeoutAtDeadlineMs = 0;
    // Why nothing was sent.
    int m_error = -25204;
};

} // namespace qm
