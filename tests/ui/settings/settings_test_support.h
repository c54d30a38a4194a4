/*
 * Gives tests a set of settings services that touch no real tmux, service or port. services()
 * hands out callbacks that each hold a shared pointer to one state; a test sets the canned values
 * through the public references, starts work, and reads back the call log. Installs and uninstalls
 * go through a gate that holdActions() closes and releaseActions() opens, so a test can look at
 * the moment when an action is under way. The log, the gate and its counter are guarded by the
 * state's mutex.
 */
#pragma once

#include "ui/settings/settings_services.h"

#include <QtCore/QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <type_traits>

namespace qm::test {

// The Settings window's services as fakes: canned statuses and results, a log of the
// calls (made from worker threads), and actions that can be held until released. The
// services share the fakes' state, so work still running when a test ends finds it.
class FakeSettingsServices {
    struct State {
        TmuxIntegrationStatus tmuxStatus = TmuxIntegrationStatus::unknown();
        TmuxIntegrationActionResult tmuxResult{true, QStringLiteral("Tmux integration installed.")};
        std::optional<CompilerAPIServiceInstallStatus::State> serviceState =
            CompilerAPIServiceInstallStatus::State::notInstalled;
        bool serviceResponding = false;
        CompilerAPIServiceInstallResult serviceResult{true,
                                                      QStringLiteral("Compiler API background service installed.")};

        // Guards the log and the gate below. It is not recursive, so a callback must finish log()
        // before it takes the lock itself.
        std::mutex lock;
        std::condition_variable released;
        QStringList calls;
        bool holding = false;
        // Actions now waiting at the gate. With the gate open, an action raises and lowers it
        // without giving up the lock, so a reader sees only those that really wait.
        int held = 0;

        void log(const QString &call)
        {
            const std::lock_guard guard(lock);
            calls.append(call);
        }
        // Logs the call, waits while the gate is closed, then returns the canned result. The call
        // is in the log before the wait begins, so a test can see an action that has not finished.
        template <typename Result>
        std::invoke_result_t<Result &> act(const QString &call, Result result)
        {
            log(call);
            std::unique_lock waiting(lock);
            ++held;
            // Waiting gives up the lock, so other callbacks and the test can go on. The condition
            // is tested first, so an open gate means no wait, and a spurious wakeup just waits
            // again.
            released.wait(waiting, [this] { return !holding; });
            --held;
            // Runs with the lock held again and copies the result out, so it is read after the
            // release, not when the action began.
            return result();
        }
    };

    // Before the reference members below, which bind to it.
    std::shared_ptr<State> m_state = std::make_shared<State>();

public:
    FakeSettingsServices() = default;
    // Opens the gate, so a test that ends early does not leave worker threads waiting for ever.
    ~FakeSettingsServices() { releaseActions(); }
    // A copy would share the state, and its destructor would open the gate for the original too.
    FakeSettingsServices(const FakeSettingsServices &) = delete;
    FakeSettingsServices &operator=(const FakeSettingsServices &) = delete;

    // Set before the work that reads them starts.
    TmuxIntegrationStatus &tmuxStatus = m_state->tmuxStatus;
    TmuxIntegrationActionResult &tmuxResult = m_state->tmuxResult;
    std::optional<CompilerAPIServiceInstallStatus::State> &serviceState = m_state->serviceState;
    bool &serviceResponding = m_state->serviceResponding;
    CompilerAPIServiceInstallResult &serviceResult = m_state->serviceResult;

    SettingsServices services()
    {
        using Context = std::optional<SettingsServices::InstallContext>;
        SettingsServices s;
        // The callbacks capture this pointer and not the fake itself, so they stay usable after
        // the fake is gone.
        std::shared_ptr<State> state = m_state;
        s.detectTmuxStatus = [state] {
            state->log(QStringLiteral("detect tmux"));
            const std::lock_guard guard(state->lock);
            return state->tmuxStatus;
        };
        s.installTmux = [state] { return state->act(QStringLiteral("install tmux"), [state] { return state->tmuxResult; }); };
        s.uninstallTmux = [state] {
            return state->act(QStringLiteral("uninstall tmux"), [state] { return state->tmuxResult; });
        };
        // Fixed paths, so the status's unit file and executable do not depend on the machine.
        s.serviceInstallContext = [state] {
            state->log(QStringLiteral("context"));
            return CompilerAPIServiceInstaller::defaultContext(QStringLiteral("/opt/quillmarsh/quillmarsh"),
                                                               QStringLiteral("/home/me"));
        };
        s.serviceStatus = [state](const Context &context) -> std::optional<CompilerAPIServiceInstallStatus> {
            state->log(QStringLiteral("service status"));
            const std::lock_guard guard(state->lock);
            // Resetting serviceState lets a test play a status that can't be read; a missing
            // context gives the same answer.
            if (!context || !state->serviceState)
                return std::nullopt;
            CompilerAPIServiceInstallStatus status;
            status.state = *state->serviceState;
            status.plistURL = context->unitFilePath();
            status.expectedExecutablePath = context->executablePath;
            status.apiResponding = state->serviceResponding;
            status.detail = QStringLiteral("The service is ") + rawValue(*state->serviceState) + u'.';
            return status;
        };
        // The context is ignored, and installing and uninstalling share one canned result, so a
        // test sets it to fit the action it starts.
        s.installService = [state](const Context &) {
            return state->act(QStringLiteral("install service"), [state] { return state->serviceResult; });
        };
        s.uninstallService = [state](const Context &) {
            return state->act(QStringLiteral("uninstall service"), [state] { return state->serviceResult; });
        };
        // The listener calls are logged without passing the gate, so holdActions() does not stop
        // them.
        s.releaseCompilerAPIFallbackForInstall = [state] { state->log(QStringLiteral("release listener")); };
        s.startCompilerAPIListenerUnlessDedicatedServiceOwnsPort = [state] {
            state->log(QStringLiteral("start listener"));
        };
        s.grantAccessibility = [state] { state->log(QStringLiteral("grant accessibility")); };
        s.portReleaseDelay = std::chrono::milliseconds(5);
        s.applicationIdentifier = QStringLiteral("com.kestov.quillmarsh");
        return s;
    }

    // Returns a copy made under the lock, since workers may still be appending.
    QStringList calls() const
    {
        const std::lock_guard guard(m_state->lock);
        return m_state->calls;
    }
    int count(const QString &call) const { return int(calls().count(call)); }
    void clearCalls()
    {
        const std::lock_guard guard(m_state->lock);
        m_state->calls.clear();
    }

    // Installs and uninstalls wait until releaseActions().
    void holdActions()
    {
        const std::lock_guard guard(m_state->lock);
        m_state->holding = true;
    }
    void releaseActions()
    {
        const std::lock_guard guard(m_state->lock);
        m_state->holding = false;
        // Wakes all waiters: a tmux action and a service action can be held at once.
        m_state->released.notify_all();
    }
    int heldCount() const
    {
        const std::lock_guard guard(m_state->lock);
        return m_state->held;
    }

};

} // namespace qm::test
