#pragma once

#include "support/private_bus.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtDBus/QDBusVirtualObject>
#include <memory>
#include <optional>

namespace qm::test {

// One object of the fake application's tree, by its path.
struct FakeAtspiObject {
    quint32 role = 0;
    QList<int> states;
    QString name;
    std::optional<QRect> extents; // none: no Component interface
    QStringList children;         // paths
    QString parent;               // path; empty for none
    std::optional<QString> text;  // none: no Text interface
    bool hangs = false;           // never answers
};

// The AT-SPI stack on a private bus, in this process: org.a11y.Bus (standing in for the
// session bus's service, naming the same bus as the accessibility bus), the registry
// with its one application, and the application's tree, served from `objects`. Answers
// come from this thread's event loop, so reads must run on another thread.
class FakeAtspiBus {
public:
    FakeAtspiBus();
    ~FakeAtspiBus();

    bool isRunning() const;
    // The connection to ask for org.a11y.Bus.
    QDBusConnection sessionBus() const;
    // The application's bus name.
    QString applicationBus() const;

    bool enabled = true;
    QHash<QString, FakeAtspiObject> objects;
    // The registry's RegisterEvent and DeregisterEvent calls, as "+event" and "-event".
    QStringList registrations;

    // Sends an AT-SPI event signal from the application (or from another connection).
    void emitEvent(const QString &path, const QString &interface, const QString &member, const QString &detail,
                   int detail1, bool fromApplication = true);

private:
    class Services;
    class Application;
    PrivateBus m_bus;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<Application> m_application;
};

} // namespace qm::test
