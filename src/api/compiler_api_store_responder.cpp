#include "api/compiler_api_store_responder.h"

#include "api/compiler_context_pack_builder.h"
#include "api/compiler_focus_response_builder.h"
#include "api/compiler_session_inventory_builder.h"
#include "base/quillmarsh_storage_paths.h"
#include "models/compiler_api_index_models.h"
#include "store/sidebar_store.h"

namespace qm {

namespace {

CompilerContextPackInputs packInputs(const SidebarStore *store)
{
    return store ? CompilerContextPackInputs::fromStore(*store) : CompilerContextPackInputs{};
}

QString indexBody(const CompilerContextPackInputs &inputs, const CompilerSessionInventorySnapshot &sessions)
{
    const QList<CompilerContextPackPreview> previews = CompilerContextPackBuilder::previews(inputs);
    const CompilerSessionInventorySummary summary =
        CompilerSessionInventorySummary::build(CompilerSessionInventoryBuilder::build(sessions));
    const CompilerAPIIndexResponse index =
        CompilerAPIIndexResponse::make(previews, inputs.state.compilerAPIBaseURL, summary, Date::now());
    return CompilerAPIService::encoded(index.toJson(), QStringLiteral(R"({"status":"ok","packs":[]})"));
}

QString sessionsBody(const CompilerSessionInventorySnapshot &snapshot)
{
    CompilerAPISessionsResponse response;
    response.sessions = CompilerSessionInventoryBuilder::build(snapshot);
    response.summary = CompilerSessionInventorySummary::build(response.sessions);
    // Stamped after the inventory, which may have waited on tmux.
    response.generatedAt = Date::now();
    return CompilerAPIService::encoded(response.toJson(), QStringLiteral(R"({"status":"ok","sessions":[]})"));
}

QString sessionSummaryBody(const CompilerSessionInventorySnapshot &snapshot)
{
    const CompilerSessionInventorySummary summary =
        CompilerSessionInventorySummary::build(CompilerSessionInventoryBuilder::build(snapshot));
    return CompilerAPIService::encoded(summary.toJson(),
                                       QStringLiteral(R"({"totalSessions":0,"byBinary":[],"byProject":[]})"));
}

QString focusBody(const SidebarStoreState &state)
{
    const CompilerAPIFocusResponse response =
        compilerFocusResponse(state, Date::now(), QuillmarshStoragePaths::quillmarshDirectoryPath());
    return CompilerAPIService::encoded(response.toJson(), QStringLiteral(R"({"status":"ok"})"));
}

} // namespace

CompilerAPIStoreResponder::CompilerAPIStoreResponder(SidebarStore *store) : m_store(store) {}

CompilerAPIBodyBuilder CompilerAPIStoreResponder::prepareBody(const CompilerAPIRouteMatch &match)
{
    const SidebarStore *store = m_store.data();
    auto sessionSnapshot = [&] {
        CompilerSessionInventorySnapshot snapshot =
            store ? CompilerSessionInventorySnapshot::fromState(store->state()) : CompilerSessionInventorySnapshot{};
        snapshot.livePaneLoader = m_livePaneLoader;
        return snapshot;
    };

    switch (match.route) {
    case CompilerAPIRoute::index:
        // One copy serves both the packs and the inventory.
        return [inputs = packInputs(store), loader = m_livePaneLoader] {
            CompilerSessionInventorySnapshot sessions = CompilerSessionInventorySnapshot::fromState(inputs.state);
            sessions.livePaneLoader = loader;
            return indexBody(inputs, sessions);
        };
    case CompilerAPIRoute::sessions:
        return [snapshot = sessionSnapshot()] { return sessionsBody(snapshot); };
    case CompilerAPIRoute::sessionSummary:
        return [snapshot = sessionSnapshot()] { return sessionSummaryBody(snapshot); };
    case CompilerAPIRoute::focus:
        return [state = store ? store->state() : SidebarStoreState{}] { return focusBody(state); };
    case CompilerAPIRoute::activity:
        return [inputs = packInputs(store)] { return CompilerContextPackBuilder::activityPreview(inputs).jsonText; };
    case CompilerAPIRoute::pack: {
        const std::optional<CompilerContextPackKind> kind = compilerContextPackKindFromRawValue(match.packKind);
        if (!kind)
            return {};
        return [kind = *kind, inputs = packInputs(store)] {
            return CompilerContextPackBuilder::preview(kind, inputs).jsonText;
        };
    }
    }
    return {};
}

std::unique_ptr<CompilerAPIService> CompilerAPIStoreResponder::makeService(
    SidebarStore *store, quint16 port, const QString &serviceMode, CompilerAPIService::TokenProvider requiredToken,
    CompilerAPIService::StatusHandler onStatusChange, QObject *parent)
{
    auto service = std::make_unique<CompilerAPIService>(std::make_shared<CompilerAPIStoreResponder>(store), port,
                                                        serviceMode, std::move(requiredToken),
                                                        std::move(onStatusChange), parent);
    if (store) {
        // Queued onto the store's thread when the listener's thread reports.
        QObject::connect(service.get(), &CompilerAPIService::statusChanged, store,
                         [store](const QString &status, const QString &baseURL) {
                             store->set<SidebarStoreField::CompilerAPIStatusText>(status);
                             store->set<SidebarStoreField::CompilerAPIBaseURL>(
                                 baseURL.isEmpty() ? std::nullopt : std::optional<QString>(baseURL));
                         });
    }
    return service;
}

} // namespace qm
