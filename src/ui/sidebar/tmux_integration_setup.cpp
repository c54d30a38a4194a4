#include "ui/sidebar/tmux_integration_setup.h"

#include "base/background_work.h"
#include "store/sidebar_store.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/sidebar/tmux_setup_screen_rule.h"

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

TmuxIntegrationSetup::TmuxIntegrationSetup(SidebarRootState &root, Operations operations, QObject *parent)
    : QObject(parent),
      m_root(root),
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
    m_detections->run(m_operations.detect, [this](const TmuxIntegrationStatus &status) { apply(status); });
}

void TmuxIntegrationSetup::apply(const TmuxIntegrationStatus &status)
{
    m_root.set<SidebarRootField::TmuxIntegrationStatus>(status);
    // Also after an action: a status came in, whichever detection brought it.
    m_root.set<SidebarRootField::HasLoadedTmuxIntegrationStatus>(true);
    if (tmuxIntegrationNeedsAttention(status))
        m_root.store().clearTmuxContextForSetupState();
    if (m_finishedActionMessage) {
        m_root.set<SidebarRootField::TmuxIntegrationMessage>(*m_finishedActionMessage);
        m_finishedActionMessage.reset();
        m_root.set<SidebarRootField::IsRunningTmuxIntegrationAction>(false);
    }
}

} // namespace qm
