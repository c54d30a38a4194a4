#include "ui/sidebar/tmux_integration_setup.h"

#include "base/background_work.h"
#include "tmux/shared_tmux_integration_status.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtCore/QThreadPool>

namespace qm {

namespace {

// The checks and actions run tmux child processes: a pool of their own keeps them
// from starving the global one.
QThreadPool *tmuxPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return pool;
}

} // namespace

TmuxIntegrationSetup::Operations TmuxIntegrationSetup::Operations::withDefaults(Operations operations)
{
    if (!operations.detect)
        operations.detect = [] { return TmuxIntegrationManager::detectStatus(); };
    if (!operations.install)
        operations.install = [] { return TmuxIntegrationManager::installOrMigrate(); };
    if (!operations.uninstall)
        operations.uninstall = [] { return TmuxIntegrationManager::uninstall(); };
    return operations;
}

TmuxIntegrationSetup::TmuxIntegrationSetup(SidebarRootState &root, SharedTmuxIntegrationStatus &status,
                                           Operations operations, QObject *parent)
    : QObject(parent),
      m_root(root),
      m_status(status),
      m_operations(Operations::withDefaults(std::move(operations))),
      m_detections(std::make_unique<BackgroundWork>(tmuxPool())),
      m_actions(std::make_unique<BackgroundWork>(tmuxPool()))
{
}

TmuxIntegrationSetup::~TmuxIntegrationSetup() = default;

void TmuxIntegrationSetup::waitForDone()
{
    m_actions->waitForDone();
    m_detections->waitForDone();
}

void TmuxIntegrationSetup::refresh()
{
    startDetection();
}

void TmuxIntegrationSetup::verify()
{
    if (m_root.values().isRunningTmuxIntegrationAction)
        return;
    m_root.set<SidebarRootField::TmuxIntegrationMessage>(QStringLiteral("Verification refreshed."));
    startDetection();
}

void TmuxIntegrationSetup::run(TmuxIntegrationAction action)
{
    if (m_root.values().isRunningTmuxIntegrationAction)
        return;
    m_root.set<SidebarRootField::IsRunningTmuxIntegrationAction>(true);
    m_root.set<SidebarRootField::TmuxIntegrationMessage>(std::nullopt);
    auto operation = action == TmuxIntegrationAction::uninstall ? m_operations.uninstall : m_operations.install;
    m_actions->run(std::move(operation), [this](const TmuxIntegrationActionResult &result) {
        m_finishedActionMessage = result.message;
        startDetection();
    });
}

void TmuxIntegrationSetup::startDetection()
{
    // Supersedes the detection under way: its status would be older than this one's.
    m_detections->cancel();
    const quint64 ticket = m_status.beginDetection();
    m_detections->run(m_operations.detect,
                      [this, ticket](const TmuxIntegrationStatus &status) { apply(ticket, status); });
}

void TmuxIntegrationSetup::apply(quint64 ticket, const TmuxIntegrationStatus &status)
{
    // Kept out when another view's later detection came back first: what is shown is
    // newer than this action then, and its message may go up all the same.
    m_status.apply(ticket, status);
    if (m_finishedActionMessage) {
        m_root.set<SidebarRootField::TmuxIntegrationMessage>(*m_finishedActionMessage);
        m_finishedActionMessage.reset();
        m_root.set<SidebarRootField::IsRunningTmuxIntegrationAction>(false);
    }
}

} // namespace qm
