/*
 * Answers accessibility queries from JSON text stored per process, with a mutex around the stored
 * trees because reads may come from worker threads.
 */
#include "support/fake_application_accessibility.h"

#include "platform/json_accessible_element.h"

namespace qm::test {

void FakeApplicationAccessibility::setTree(qint64 processIdentifier, const QByteArray &json)
{
    std::lock_guard lock(m_mutex);
    m_trees.insert(processIdentifier, json);
}

std::optional<AccessibilityApplication> FakeApplicationAccessibility::application(qint64 processIdentifier,
                                                                                  const QDeadlineTimer &)
{
    std::lock_guard lock(m_mutex);
    if (!m_trees.contains(processIdentifier))
        return std::nullopt;
    // Process 42 gets the bus name ":1.42".
    return AccessibilityApplication{QStringLiteral(":1.%1").arg(processIdentifier), processIdentifier};
}

AccessibleElementPointer FakeApplicationAccessibility::applicationElement(const AccessibilityApplication &application,
                                                                         const AccessibilityReadContext &context)
{
    // Waits before taking the mutex, so a test can still call setTree while a read is held.
    if (held)
        release.acquire();
    // Counted after the wait, so a held read does not show up until it is released.
    ++elementReads;
    std::lock_guard lock(m_mutex);
    lastContext = context;
    AccessibleElementPointer root = JsonAccessibleElement::parse(m_trees.value(application.processIdentifier));
    // A process without a usable tree gets the element of an empty object.
    return root ? root : JsonAccessibleElement::parse("{}");
}

int FakeApplicationAccessibility::observe(const AccessibilityApplication &application)
{
    if (observeError)
        return observeError;
    // Reached only without an error, so a failed call leaves `observed` as it was.
    observed = application;
    return 0;
}

} // namespace qm::test
