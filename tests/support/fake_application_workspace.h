#pragma once

#include "platform/application_workspace.h"

namespace qm::test {

// A workspace whose frontmost application the test sets.
class FakeApplicationWorkspace : public ApplicationWorkspace {
public:
    // Makes `applicationID` frontmost and announces it (as the real one does, only
    // when it changed).
    void activate(const QString &applicationID);
    void switchDesktop() { emit activeSpaceDidChange(); }

    std::optional<RunningApplication> frontmostApplication() const override { return m_frontmost; }
    QList<RunningApplication> runningApplications() const override;
    QString frontmostWindowTitle() const override { return {}; }

private:
    std::optional<RunningApplication> m_frontmost;
};

} // namespace qm::test
