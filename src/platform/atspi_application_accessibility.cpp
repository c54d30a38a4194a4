#include "platform/atspi_application_accessibility.h"

#include "platform/atspi_accessible_element.h"
#include "platform/atspi_call.h"

#include <QtDBus/QDBusMessage>

namespace qm {

namespace {

const QString a11yBusService = QStringLiteral("org.a11y.Bus");
const QString a11yBusPath = QStringLiteral("/org/a11y/bus");
const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString registryPath = QStringLiteral("/org/a11y/atspi/registry");
const QString registryInterface = QStringLiteral("org.a11y.atspi.Registry");
const QString objectEvents = QStringLiteral("org.a11y.atspi.Event.Object");
const QString windowEvents = QStringLiteral("org.a11y.atspi.Event.Window");

// The trust check and the bus address are small questions to the session bus.
constexpr int trustCheckTimeoutMs = 1000;

} // namespace

AtspiApplicationAccessibility::AtspiApplicationAccessibility(double pixelsPerPoint,
                                                             std::function<QDBusConnection()> sessionBus, QObject *parent)
    : ApplicationAccessibility(parent), m_pixelsPerPoint(pixelsPerPoint > 0 ? pixelsPerPoint : 1),
      m_sessionBus(sessionBus ? std::move(sessionBus) : [] { return QDBusConnection::sessionBus(); })
{
}

AtspiApplicationAccessibility::~AtspiApplicationAccessibility()
{
    stopObserving();
    std::lock_guard lock(m_mutex);
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

const QStringList &AtspiApplicationAccessibility::observedEvents()
{
    static const QStringList events{QStringLiteral("window:activate"),
                                    QStringLiteral("window:create"),
                                    QStringLiteral("object:state-changed:focused"),
                                    QStringLiteral("object:state-changed:selected"),
                                    QStringLiteral("object:selection-changed"),
                                    QStringLiteral("object:children-changed")};
    return events;
}

std::optional<QDBusConnection> AtspiApplicationAccessibility::connectedAccessibilityBus() const
{
    std::lock_guard lock(m_mutex);
    if (m_connectionName.isEmpty())
        return std::nullopt;
    QDBusConnection connection(m_connectionName);
    if (!connection.isConnected())
        return std::nullopt;
    return connection;
}

std::optional<QDBusConnection> AtspiApplicationAccessibility::accessibilityBus(const QDeadlineTimer &deadline)
{
    if (std::optional<QDBusConnection> connection = connectedAccessibilityBus())
        return connection;
    QList<QVariant> reply;
    AtspiCall address(m_sessionBus(), deadline, a11yBusService, a11yBusPath, a11yBusService,
                      QStringLiteral("GetAddress"));
    if (address.wait(&reply) != AccessibilityError::success || reply.value(0).toString().isEmpty())
        return std::nullopt;

    std::lock_guard lock(m_mutex);
    // A bus that went away (its launcher restarted) is left for a new connection.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName = QStringLiteral("quillmarsh-atspi-%1-%2")
                           .arg(reinterpret_cast<quintptr>(this), 0, 16)
                           .arg(++m_connectionCount);
    QDBusConnection connection = QDBusConnection::connectToBus(reply.value(0).toString(), m_connectionName);
    if (!connection.isConnected()) {
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connectionName.clear();
        return std::nullopt;
    }
    // Applications of an earlier bus are not on this one.
    m_busByProcess.clear();
    m_focusedPathByBus.clear();
    return connection;
}

bool AtspiApplicationAccessibility::isProcessTrusted()
{
    const QDeadlineTimer deadline(trustCheckTimeoutMs);
    AtspiCall enabled(m_sessionBus(), deadline, a11yBusService, a11yBusPath,
                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                      {QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")});
    QList<QVariant> reply;
    if (enabled.wait(&reply) != AccessibilityError::success)
        return false;
    const std::optional<QVariant> value = AtspiCall::unwrapped(reply.value(0));
    if (!value || value->metaType() != QMetaType::fromType<bool>() || !value->toBool())
        return false;
    return accessibilityBus(deadline).has_value();
}

std::optional<AccessibilityApplication> AtspiApplicationAccessibility::application(qint64 processIdentifier,
                                                                                   const QDeadlineTimer &deadline)
{
    const std::optional<QDBusConnection> connection = accessibilityBus(deadline);
    if (!connection || processIdentifier <= 0)
        return std::nullopt;
    const auto processOf = [&](const QString &bus) {
        return AtspiCall(*connection, deadline, QStringLiteral("org.freedesktop.DBus"),
                         QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                         QStringLiteral("GetConnectionUnixProcessID"), {bus});
    };
    const auto answersFor = [&](AtspiCall &call) {
        QList<QVariant> reply;
        return call.wait(&reply) == AccessibilityError::success && qint64(reply.value(0).toUInt()) == processIdentifier;
    };

    QString known;
    {
        std::lock_guard lock(m_mutex);
        known = m_busByProcess.value(processIdentifier);
    }
    if (!known.isEmpty()) {
        AtspiCall check = processOf(known);
        if (answersFor(check))
            return AccessibilityApplication{known, processIdentifier};
    }

    AtspiCall registered(*connection, deadline, registryService, AtspiAccessibleElement::rootPath,
                         QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
    QList<QVariant> reply;
    if (registered.wait(&reply) != AccessibilityError::success)
        return std::nullopt;
    const QList<std::pair<QString, QString>> applications = AtspiCall::references(reply.value(0));
    std::vector<AtspiCall> processes;
    processes.reserve(size_t(applications.size()));
    for (const auto &application : applications)
        processes.push_back(processOf(application.first));
    for (size_t i = 0; i < processes.size(); ++i) {
        if (answersFor(processes[i])) {
            const QString bus = applications[qsizetype(i)].first;
            std::lock_guard lock(m_mutex);
            m_busByProcess.insert(processIdentifier, bus);
            return AccessibilityApplication{bus, processIdentifier};
        }
    }
    return std::nullopt;
}

AccessibleElementPointer AtspiApplicationAccessibility::applicationElement(const AccessibilityApplication &application,
                                                                          const AccessibilityReadContext &context)
{
    auto session = std::make_shared<AtspiReadSession>();
    session->connection = accessibilityBus(context.deadline).value_or(QDBusConnection(QString()));
    session->deadline = context.deadline;
    session->windowNumber = context.windowNumber;
    session->pixelsPerPoint = m_pixelsPerPoint;
    {
        std::lock_guard lock(m_mutex);
        session->focusedPath = m_focusedPathByBus.value(application.id);
    }
    return std::make_shared<AtspiAccessibleElement>(std::move(session), application.id,
                                                    AtspiAccessibleElement::rootPath);
}

bool AtspiApplicationAccessibility::connectSignals(const QString &bus, bool connect)
{
    std::optional<QDBusConnection> connection = connectedAccessibilityBus();
    if (!connection)
        return false;
    const auto hook = [&](const QString &interface, const QString &name, const QStringList &arguments,
                          const char *slot) {
        return connect ? connection->connect(bus, QString(), interface, name, arguments, QString(), this, slot)
                       : connection->disconnect(bus, QString(), interface, name, arguments, QString(), this, slot);
    };
    const char *notification = SLOT(handleNotification(QDBusMessage));
    bool ok = hook(windowEvents, QStringLiteral("Activate"), {}, notification);
    ok &= hook(windowEvents, QStringLiteral("Create"), {}, notification);
    ok &= hook(objectEvents, QStringLiteral("StateChanged"), {QStringLiteral("focused")},
               SLOT(handleFocusNotification(QDBusMessage)));
    ok &= hook(objectEvents, QStringLiteral("StateChanged"), {QStringLiteral("selected")}, notification);
    ok &= hook(objectEvents, QStringLiteral("SelectionChanged"), {}, notification);
    ok &= hook(objectEvents, QStringLiteral("ChildrenChanged"), {}, notification);
    return ok;
}

int AtspiApplicationAccessibility::observe(const AccessibilityApplication &application)
{
    stopObserving();
    std::optional<QDBusConnection> connection = connectedAccessibilityBus();
    if (!connection)
        return AccessibilityError::apiDisabled;
    if (!connectSignals(application.id, true)) {
        connectSignals(application.id, false);
        return AccessibilityError::failure;
    }
    m_observedBus = application.id;
    // Toolkits send only the events someone registered for; the answers do not matter.
    for (const QString &event : observedEvents()) {
        QDBusMessage message = QDBusMessage::createMethodCall(registryService, registryPath, registryInterface,
                                                              QStringLiteral("RegisterEvent"));
        message.setArguments({event, QStringList(), application.id});
        connection->asyncCall(message);
    }
    return AccessibilityError::success;
}

void AtspiApplicationAccessibility::stopObserving()
{
    if (m_observedBus.isEmpty())
        return;
    connectSignals(m_observedBus, false);
    if (std::optional<QDBusConnection> connection = connectedAccessibilityBus()) {
        for (const QString &event : observedEvents()) {
            QDBusMessage message = QDBusMessage::createMethodCall(registryService, registryPath, registryInterface,
                                                                  QStringLiteral("DeregisterEvent"));
            message.setArguments({event});
            connection->asyncCall(message);
        }
    }
    m_observedBus.clear();
}

void AtspiApplicationAccessibility::handleNotification(const QDBusMessage &message)
{
    if (!m_observedBus.isEmpty() && message.service() == m_observedBus)
        emit notificationReceived();
}

void AtspiApplicationAccessibility::handleFocusNotification(const QDBusMessage &message)
{
    if (m_observedBus.isEmpty() || message.service() != m_observedBus)
        return;
    // ("focused", 1 when it gained the focus, ...)
    if (message.arguments().value(1).toInt() == 1) {
        std::lock_guard lock(m_mutex);
        m_focusedPathByBus.insert(message.service(), message.path());
    }
    emit notificationReceived();
}

} // namespace qm
