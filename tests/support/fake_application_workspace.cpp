#include "support/fake_application_workspace.h"

#include "platform/application_aliases.h"

namespace qm::test {

void FakeApplicationWorkspace::activate(const QString &applicationID)
{
    if (m_frontmost && m_frontmost->bundleIdentifier == applicationID)
        return;
    m_frontmost = RunningApplication{applicationID, applicationName(applicationID), 0};
    emit didActivateApplication(*m_frontmost);
}

QList<RunningApplication> FakeApplicationWorkspace::runningApplications() const
{
    return m_frontmost ? QList<RunningApplication>{*m_frontmost} : QList<RunningApplication>{};
}

} // namespace qm::test
