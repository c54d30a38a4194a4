#pragma once

#include "api/compiler_api_responder.h"
#include "api/compiler_api_service.h"
#include "models/tmux_models.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <functional>
#include <memory>

namespace qm {

class SidebarStore;

// Serves every compiler API route from a SidebarStore. On the main thread it only
// copies the store's state (the lists are shared, not duplicated); filling the
// records, running tmux and ps for the session inventory, reading the Codex
// diagnostics files and writing the JSON all happen on the request thread.
class CompilerAPIStoreResponder : public CompilerAPIResponder {
public:
    explicit CompilerAPIStoreResponder(SidebarStore *store);

    CompilerAPIBodyBuilder prepareBody(const CompilerAPIRouteMatch &match) override;

    // Where the session inventory takes live panes from when the store knows no agent
    // pane; tmux and ps when unset. Set it before the service starts.
    void setLivePaneLoader(std::function<QList<SessionPaneEntry>()> loader) { m_livePaneLoader = std::move(loader); }

    // A service whose bodies come from `store` and whose status texts and base URL are
    // copied into the store's fields on the store's thread. Starts nothing.
    static std::unique_ptr<CompilerAPIService> makeService(SidebarStore *store, quint16 port,
                                                           const QString &serviceMode,
                                                           CompilerAPIService::TokenProvider requiredToken = {},
                                                           CompilerAPIService::StatusHandler onStatusChange = {},
                                                           QObject *parent = nullptr);

private:
    QPointer<SidebarStore> m_store;
    std::function<QList<SessionPaneEntry>()> m_livePaneLoader;
};

} // namespace qm
