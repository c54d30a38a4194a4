#pragma once

#include "platform/application_accessibility.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QSemaphore>
#include <atomic>
#include <mutex>

namespace qm::test {

// Applications whose trees are JSON fixtures (json_accessible_element.h): the test
// registers a process's tree, says whether reads are trusted, and sends notifications.
// The tree is parsed afresh for every read, as a live tree would be read afresh.
class FakeApplicationAccessibility : public ApplicationAccessibility {
public:
    bool isProcessTrusted() override { return trusted; }
    std::optional<AccessibilityApplication> application(qint64 processIdentifier, const QDeadlineTimer &) override;
    AccessibleElementPointer applicationElement(const AccessibilityApplication &application,
                                               const AccessibilityReadContext &context) override;
    int observe(const AccessibilityApplication &application) override;
    void stopObserving() override { observed.reset(); }

    // The fixture of the process (an application element: see json_accessible_element.h).
    void setTree(qint64 processIdentifier, const QByteArray &json);
    void notify() { emit notificationReceived(); }

    std::atomic<bool> trusted = true;
    int observeError = 0;
    std::optional<AccessibilityApplication> observed;
    std::atomic<int> elementReads = 0;
    // While held, reads wait (on their worker) until the test releases one.
    std::atomic<bool> held = false;
    QSemaphore release;
    // The context of the last read.
    AccessibilityReadContext lastContext;

private:
    std::mutex m_mutex;
    QHash<qint64, QByteArray> m_trees;
};

} // namespace qm::test
