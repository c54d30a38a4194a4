#pragma once

#include "api/compiler_api_responder.h"
#include "api/compiler_api_service.h"
#include "base/shared_in_flight_run.h"
#include "models/tmux_models.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <functional>
#include <memory>
#include <mutex>

namespace qm {

class SidebarStore;
struct CompilerContextPackInputs;

// Serves every compiler API route from a SidebarStore without asking the main thread:
// on the store's thread it keeps a copy of what the bodies read, taken again whenever
// the store announces a change (a copy shares the store's lists, it does not duplicate
// them); filling the records, running tmux and ps for the session inventory, reading
// the Codex diagnostics files and writing the JSON all happen on the request thread,
// from the copy. So a main thread busy with the monitors' results or the views never
// delays an answer.
class CompilerAPIStoreResponder : public CompilerAPIResponder {
public:
    // Create it on the store's thread.
    explicit CompilerAPIStoreResponder(SidebarStore *store);
    ~CompilerAPIStoreResponder() override;

    std::optional<QString> body(const CompilerAPIRouteMatch &match) override;

    // Where the session inventory takes live panes from when the store knows no agent
    // pane; tmux and ps when unset. One run serves every request that arrives while it
    // is in flight. Set it before the service starts.
    void setLivePaneLoader(std::function<QList<SessionPaneEntry>()> loader) { m_livePaneLoader = std::move(loader); }

    // A service whose bodies come from `store` and whose status texts and base URL are
    // copied into the store's fields on the store's thread. Starts nothing.
    static std::unique_ptr<CompilerAPIService> makeService(SidebarStore *store, quint16 port,
                                                           const QString &serviceMode,
                                                           CompilerAPIService::TokenProvider requiredToken = {},
                                                           CompilerAPIService::StatusHandler onStatusChange = {},
                                                           QObject *parent = nullptr);

private:
    void publish();
    std::shared_ptr<const CompilerContextPackInputs> current() const;
    QList<SessionPaneEntry> livePanes();

    QPointer<SidebarStore> m_store;
    // Lives on the store's thread; its connection to the store goes with it.
    std::unique_ptr<QObject> m_observer;
    mutable std::mutex m_mutex;
    std::shared_ptr<const CompilerContextPackInputs> m_inputs;
    std::function<QList<SessionPaneEntry>()> m_livePaneLoader;
    SharedInFlightRun<QList<SessionPaneEntry>> m_liveRun;
};

} // namespace qm
