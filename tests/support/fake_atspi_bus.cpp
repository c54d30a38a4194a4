/*
 * Plays the accessibility side of D-Bus for tests, with two connections on one bus: one answers as
 * the bus launcher and the registry, the other as an application with a tree of objects. A client
 * asks for the address, gets the application's bus name from the registry's root and then queries
 * the objects on that connection. Both handlers read the members of FakeAtspiBus at each call, so
 * what a test changes shows in the next answer. emitEvent sends signals from either connection.
 */
#include "support/fake_atspi_bus.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

namespace {

// AT-SPI's (so) object reference and (iiii) extents, as QtDBus marshals them.
struct FakeReference {
    QString bus;
    QDBusObjectPath path;
};

struct FakeExtents {
    int x = 0, y = 0, width = 0, height = 0;
};

QDBusArgument &operator<<(QDBusArgument &argument, const FakeReference &reference)
{
    // The structure calls make the two values one (so) argument; without them they would be
    // marshalled as two separate ones.
    argument.beginStructure();
    argument << reference.bus << reference.path;
    argument.endStructure();
    return argument;
}

// Has to read the members in the order in which they are written above, as D-Bus structures carry
// no field names.
const QDBusArgument &operator>>(const QDBusArgument &argument, FakeReference &reference)
{
    argument.beginStructure();
    argument >> reference.bus >> reference.path;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const FakeExtents &extents)
{
    argument.beginStructure();
    argument << extents.x << extents.y << extents.width << extents.height;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, FakeExtents &extents)
{
    argument.beginStructure();
    argument >> extents.x >> extents.y >> extents.width >> extents.height;
    argument.endStructure();
    return argument;
}

} // namespace

// Stands outside the namespaces because the macro specialises a Qt template, and before the first
// QVariant::fromValue of these types.
Q_DECLARE_METATYPE(FakeReference)
Q_DECLARE_METATYPE(FakeExtents)

namespace qm::test {

namespace {

const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString nullPath = QStringLiteral("/org/a11y/atspi/null");

// The static initialiser runs once per process, however many buses the tests create.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<FakeReference>();
        // The list needs a registration of its own, since GetChildren replies with an array of
        // references.
        qDBusRegisterMetaType<QList<FakeReference>>();
        qDBusRegisterMetaType<FakeExtents>();
        return true;
    }();
    (void)registered;
}

} // namespace

// org.a11y.Bus and the registry, on the services' connection.
class FakeAtspiBus::Services : public QDBusVirtualObject {
public:
    explicit Services(FakeAtspiBus &bus) : m_bus(bus) {}

    QString introspect(const QString &) const override { return {}; }

    // The returned value tells QtDBus whether the message was handled; on false it sends an error
    // reply itself.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString method = message.member();
        if (message.path() == u"/org/a11y/bus") {
            if (method == u"GetAddress")
                return connection.send(message.createReply(m_bus.m_bus.address()));
            // Properties.Get takes the interface and then the property, so the name is argument 1.
            // value() gives an invalid variant when it is missing, which compares as an empty
            // string.
            if (method == u"Get" && message.arguments().value(1).toString() == u"IsEnabled")
                return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_bus.enabled))));
        } else if (message.path() == rootPath && method == u"GetChildren") {
            // The registry lists one application, named by its unique bus name so that the
            // client's next calls reach the other connection.
            const QList<FakeReference> applications{{m_bus.applicationBus(), QDBusObjectPath(rootPath)}};
            return connection.send(message.createReply(QVariant::fromValue(applications)));
        } else if (message.path() == u"/org/a11y/atspi/registry") {
            const QString event = message.arguments().value(0).toString();
            // Registering for "focus:" is logged as "+focus:"; any other method on this path is
            // logged with a minus.
            m_bus.registrations.append((method == u"RegisterEvent" ? u'+' : u'-') + event);
            return connection.send(message.createReply());
        }
        // Also reached from a known path with an unknown method, since the branches above return
        // only on a match.
        return connection.send(message.createErrorReply(QDBusError::UnknownMethod, method));
    }

private:
    FakeAtspiBus &m_bus;
};

// The application's tree, on the application's connection.
class FakeAtspiBus::Application : public QDBusVirtualObject {
public:
    explicit Application(FakeAtspiBus &bus) : m_bus(bus) {}

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const auto found = m_bus.objects.constFind(message.path());
        if (found == m_bus.objects.cend())
            return connection.send(message.createErrorReply(QDBusError::UnknownObject, message.path()));
        const FakeAtspiObject &object = *found;
        // Returning true without a reply marks the message as handled, so QtDBus sends no error
        // and the caller waits until its own time-out.
        if (object.hangs)
            return true; // no answer, ever
        const QString interface = message.interface();
        const QString method = message.member();
        // An empty path stands for no object and becomes an empty bus name with the null path,
        // because a D-Bus object path may not be empty.
        const auto reference = [&](const QString &path) {
            return FakeReference{path.isEmpty() ? QString() : m_bus.applicationBus(),
                                 QDBusObjectPath(path.isEmpty() ? nullPath : path)};
        };
        if (interface == u"org.a11y.atspi.Accessible") {
            if (method == u"GetRole")
                return connection.send(message.createReply(QVariant::fromValue(object.role)));
            if (method == u"GetState") {
                // The state set travels as two 32-bit words, lowest bits first. State 33 sets bit
                // 1 of the second word; states have to lie between 0 and 63.
                quint32 words[2] = {0, 0};
                for (int state : object.states)
                    words[state / 32] |= 1U << (state % 32);
                return connection.send(message.createReply(QVariant::fromValue(QList<uint>{words[0], words[1]})));
            }
            if (method == u"GetChildren") {
                QList<FakeReference> children;
                for (const QString &child : object.children)
                    children.append(reference(child));
                return connection.send(message.createReply(QVariant::fromValue(children)));
            }
        } else if (interface == u"org.freedesktop.DBus.Properties" && method == u"Get") {
            const QString property = message.arguments().value(1).toString();
            if (property == u"Name")
                return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(object.name))));
            if (property == u"Parent")
                return connection.send(message.createReply(
                    QVariant::fromValue(QDBusVariant(QVariant::fromValue(reference(object.parent))))));
        } else if (interface == u"org.a11y.atspi.Component" && method == u"GetExtents" && object.extents) {
            // Reached only when the object has extents. Without them the condition fails and the
            // call ends in the error below, as for an object that lacks the interface.
            const QRect &r = *object.extents;
            return connection.send(
                message.createReply(QVariant::fromValue(FakeExtents{r.x(), r.y(), r.width(), r.height()})));
        } else if (interface == u"org.a11y.atspi.Text" && method == u"GetText" && object.text) {
            // Replies with the whole text, whatever range the caller asked for.
            return connection.send(message.createReply(*object.text));
        }
        return connection.send(message.createErrorReply(QDBusError::UnknownInterface, interface));
    }

private:
    FakeAtspiBus &m_bus;
};

FakeAtspiBus::FakeAtspiBus()
    : m_services(std::make_unique<Services>(*this)), m_application(std::make_unique<Application>(*this))
{
    registerTypes();
    // Without a running bus nothing is registered; tests can ask isRunning() first.
    if (!m_bus.isRunning())
        return;
    QDBusConnection services = m_bus.connect(QStringLiteral("fake-atspi-services"));
    services.registerService(QStringLiteral("org.a11y.Bus"));
    services.registerService(QStringLiteral("org.a11y.atspi.Registry"));
    // SubPath sends calls for any path below /org to this one handler, which tells the bus
    // launcher, the root and the registry apart by path.
    services.registerVirtualObject(QStringLiteral("/org"), m_services.get(), QDBusConnection::SubPath);
    // A second connection has its own unique name, so the application looks like a separate
    // process to the client.
    QDBusConnection application = m_bus.connect(QStringLiteral("fake-atspi-application"));
    application.registerVirtualObject(QStringLiteral("/org/a11y/atspi"), m_application.get(), QDBusConnection::SubPath);
}

// Defined here, where Services and Application are complete types, as unique_ptr needs that to
// delete them.
FakeAtspiBus::~FakeAtspiBus() = default;

bool FakeAtspiBus::isRunning() const
{
    return m_bus.isRunning();
}

QDBusConnection FakeAtspiBus::sessionBus() const
{
    // Finds the connection by the name used in the constructor, so the two strings must stay the
    // same.
    return QDBusConnection(QStringLiteral("fake-atspi-services"));
}

QString FakeAtspiBus::applicationBus() const
{
    return QDBusConnection(QStringLiteral("fake-atspi-application")).baseService();
}

void FakeAtspiBus::emitEvent(const QString &path, const QString &interface, const QString &member,
                             const QString &detail, int detail1, bool fromApplication)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
    // The argument layout of an AT-SPI event: detail text, two integers, a variant and a property
    // map. The second integer, the variant and the map are fixed, so tests vary only the first
    // two.
    signal.setArguments({detail, detail1, 0, QVariant::fromValue(QDBusVariant(0)), QVariantMap()});
    QDBusConnection(fromApplication ? QStringLiteral("fake-atspi-application") : QStringLiteral("fake-atspi-services"))
        .send(signal);
}

} // namespace qm::test
