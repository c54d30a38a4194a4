/*
 * Answers compiler API requests from a snapshot of the store that is replaced whole and never
 * edited in place. publish() puts a fresh snapshot behind m_mutex; body() takes the current one,
 * picks a helper by route and turns the snapshot into JSON text. Routes that report sessions also
 * get a loader for live panes, which goes through m_liveRun so that overlapping requests share one
 * run. makeService() closes the loop: it hands a responder to a service and writes the service's
 * status back into the store.
 */
#include "api/compiler_api_store_responder.h"

#include "api/compiler_context_pack_builder.h"
#include "api/compiler_focus_response_builder.h"
#include "api/compiler_session_inventory_builder.h"
#include "base/quillmarsh_storage_paths.h"
#include "models/compiler_api_index_models.h"
#include "store/sidebar_store.h"

namespace qm {

namespace {

// A null store gives default inputs, so publish() still has a snapshot to store and body() can
// read it without a null check.
CompilerContextPackInputs packInputs(const SidebarStore *store)
{
    return store ? CompilerContextPackInputs::fromStore(*store) : CompilerContextPackInputs{};
}

QString indexBody(const CompilerContextPackInputs &inputs, const CompilerSessionInventorySnapshot &sessions)
{
    const QList<CompilerContextPackPreview> previews = CompilerContextPackBuilder::previews(inputs);
    const CompilerSessionInventorySummary summary =
        CompilerSessionInventorySummary::build(CompilerSessionInventoryBuilder::build(sessions));
    // The base URL comes from the snapshot, so a new one shows here only after the store has
    // announced it and publish() has run.
    const CompilerAPIIndexResponse index =
        CompilerAPIIndexResponse::make(previews, inputs.state.compilerAPIBaseURL, summary, Date::now());
    return CompilerAPIService::encoded(index.toJson(), QStringLiteral(R"({"status":"ok","packs":[]})"));
}

QString sessionsBody(const CompilerSessionInventorySnapshot &snapshot)
{
    CompilerAPISessionsResponse response;
    response.sessions = CompilerSessionInventoryBuilder::build(snapshot);
    // Built from the list above, so totals and list agree; a second inventory could load the panes
    // again and count differently.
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

CompilerAPIStoreResponder::CompilerAPIStoreResponder(SidebarStore *store)
    : m_store(store), m_observer(std::make_unique<QObject>())
{
    // Must come before any request, because body() dereferences the snapshot unchecked.
    publish();
    if (store) {
        // Taken at every announcement, so a request never sees a state older than the
        // last change.
        QObject::connect(store, &SidebarStore::changed, m_observer.get(), [this] { publish(); });
    }
}

CompilerAPIStoreResponder::~CompilerAPIStoreResponder() = default;

void CompilerAPIStoreResponder::publish()
{
    // Copied before the lock is taken, so request threads wait only for the pointer swap. A
    // request that still holds the previous snapshot keeps it alive until it is done.
    auto inputs = std::make_shared<const CompilerContextPackInputs>(packInputs(m_store.data()));
    const std::lock_guard lock(m_mutex);
    m_inputs = std::move(inputs);
}

std::shared_ptr<const CompilerContextPackInputs> CompilerAPIStoreResponder::current() const
{
    const std::lock_guard lock(m_mutex);
    return m_inputs;
}

QList<SessionPaneEntry> CompilerAPIStoreResponder::livePanes()
{
    // tmux and ps take 10 to 20 ms; requests that come meanwhile take this run's panes.
    return m_liveRun.run([this] {
        return m_livePaneLoader ? m_livePaneLoader() : CompilerSessionInventoryBuilder::loadLiveSessionPanes();
    });
}

std::optional<QString> CompilerAPIStoreResponder::body(const CompilerAPIRouteMatch &match)
{
    // Taken once, so the whole answer describes one moment even if publish() runs meanwhile.
    const std::shared_ptr<const CompilerContextPackInputs> inputs = current();
    auto sessionSnapshot = [&] {
        CompilerSessionInventorySnapshot snapshot = CompilerSessionInventorySnapshot::fromState(inputs->state);
        // Only hands over a callable; no process starts here. It captures this, so the snapshot
        // must not outlive the responder.
        snapshot.livePaneLoader = [this] { return livePanes(); };
        return snapshot;
    };

    switch (match.route) {
    case CompilerAPIRoute::index: return indexBody(*inputs, sessionSnapshot());
    case CompilerAPIRoute::sessions: return sessionsBody(sessionSnapshot());
    case CompilerAPIRoute::sessionSummary: return sessionSummaryBody(sessionSnapshot());
    case CompilerAPIRoute::focus: return focusBody(inputs->state);
    case CompilerAPIRoute::activity: return CompilerContextPackBuilder::activityPreview(*inputs).jsonText;
    case CompilerAPIRoute::pack: {
        // A name that matches no pack kind gives nullopt rather than an empty body.
        const std::optional<CompilerContextPackKind> kind = compilerContextPackKindFromRawValue(match.packKind);
        if (!kind)
            return std::nullopt;
        return CompilerContextPackBuilder::preview(*kind, *inputs).jsonText;
    }
    }
    return std::nullopt;
}

std::unique_ptr<CompilerAPIService> CompilerAPIStoreResponder::makeService(
    SidebarStore *store, quint16 port, const QString &serviceMode, CompilerAPIService::TokenProvider requiredToken,
    CompilerAPIService::StatusHandler onStatusChange, QObject *parent)
{
    auto service = std::make_unique<CompilerAPIService>(std::make_shared<CompilerAPIStoreResponder>(store), port,
                                                        serviceMode, std::move(requiredToken),
                                                        std::move(onStatusChange), parent);
    // The store is also the context object, so Qt drops the connection when the store is destroyed
    // and the captured pointer is not used after that.
    if (store) {
        // Queued onto the store's thread when the listener's thread reports.
        QObject::connect(service.get(), &CompilerAPIService::statusChanged, store,
                         [store](const QString &status, const QString &baseURL) {
                             store->set<SidebarStoreField::CompilerAPIStatusText>(status);
                             // An empty URL is stored as no value, so the field never holds an
                             // empty string from here.
                             store->set<SidebarStoreField::CompilerAPIBaseURL>(
                                 baseURL.isEmpty() ? std::nullopt : std::optional<QString>(baseURL));
                         });
    }
    return service;
}

} // namespace qm
