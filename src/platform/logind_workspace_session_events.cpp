/*
 * Turns logind's D-Bus signals into the four workspace session signals. The constructor subscribes
 * to sleep at once and asks for the session's path; followSession takes the answer and subscribes
 * to that session's signals, so nothing about the session is heard before then. Lock, Unlock and
 * the Active property all end in the same two signals, and no earlier state is kept to compare
 * with.
 */
#include "platform/logind_workspace_session_events.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

namespace qm {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

LogindWorkspaceSessionEvents::LogindWorkspaceSessionEvents(QDBusConnection bus, QObject *parent)
    : WorkspaceSessionEvents(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // QtDBus finds these slots by their text signature, so a renamed slot or a changed parameter
    // type shows only at run time.
    m_bus.connect(kService, kManagerPath, kManagerInterface, QStringLiteral("PrepareForSleep"), this,
                  SLOT(prepareForSleep(bool)));

    // "auto" is the caller's own session, or the user's graphical session when the
    // process runs outside one (as a user service does).
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface,
                                                       QStringLiteral("GetSession"));
    call << QStringLiteral("auto");
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &LogindWorkspaceSessionEvents::followSession);
}

LogindWorkspaceSessionEvents::~LogindWorkspaceSessionEvents() = default;

void LogindWorkspaceSessionEvents::followSession(QDBusPendingCallWatcher *reply)
{
    // The watcher is still emitting its signal here, so it is deleted later, from the event loop.
    reply->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> session = *reply;
    // No logind, or no session to follow: sleep and wake still arrive.
    if (session.isError() || session.value().path().isEmpty())
        return;
    m_sessionPath = session.value().path();
    m_bus.connect(kService, m_sessionPath, kSessionInterface, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
    m_bus.connect(kService, m_sessionPath, kSessionInterface, QStringLiteral("Unlock"), this,
                  SLOT(sessionUnlocked()));
    m_bus.connect(kService, m_sessionPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
}

// logind sends true just before the system sleeps and false after it has resumed.
void LogindWorkspaceSessionEvents::prepareForSleep(bool starting)
{
    if (starting)
        emit screensDidSleep();
    else
        emit screensDidWake();
}

void LogindWorkspaceSessionEvents::sessionLocked()
{
    emit sessionDidResignActive();
}

void LogindWorkspaceSessionEvents::sessionUnlocked()
{
    emit sessionDidBecomeActive();
}

void LogindWorkspaceSessionEvents::sessionPropertiesChanged(const QString &interfaceName, const QVariantMap &changed,
                                                            const QStringList &invalidated)
{
    // PropertiesChanged serves all interfaces of the object; its first argument tells which one
    // changed.
    if (interfaceName != kSessionInterface)
        return;
    // A property arrives either with its new value or only by name, as invalidated; then the value
    // has to be fetched.
    const auto active = changed.constFind(QStringLiteral("Active"));
    if (active != changed.constEnd())
        applyActive(active->toBool());
    else if (invalidated.contains(QStringLiteral("Active")))
        readActiveProperty();
}

void LogindWorkspaceSessionEvents::readActiveProperty()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, m_sessionPath, kPropertiesInterface,
                                                       QStringLiteral("Get"));
    call << kSessionInterface << QStringLiteral("Active");
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *reply) {
        reply->deleteLater();
        const QDBusPendingReply<QDBusVariant> value = *reply;
        // On an error neither signal is sent, so listeners are left with what they last heard.
        if (!value.isError())
            applyActive(value.value().variant().toBool());
    });
}

// Sends a signal on every call, even for an unchanged state: a Lock followed by Active turning
// false gives sessionDidResignActive twice.
void LogindWorkspaceSessionEvents::applyActive(bool active)
{
    if (active)
        emit sessionDidBecomeActive();
    else
        emit sessionDidResignActive();
}

} // namespace qm
