#pragma once

#include <QtCore/QString>
#include <functional>

namespace qm {

// The routes whose bodies come from the live state; /health and the error answers
// are the listener's own.
enum class CompilerAPIRoute {
    index,          // "/v1/compiler" and "/v1/compiler/packs"
    sessions,       // "/v1/compiler/sessions" and ".../sessions/updates"
    sessionSummary, // "/v1/compiler/sessions/summary"
    focus,          // "/v1/compiler/focus"
    activity,       // "/v1/compiler/activity" and ".../activity/today"
    pack,           // "/v1/compiler/packs/<kind>"
};

struct CompilerAPIRouteMatch {
    CompilerAPIRoute route = CompilerAPIRoute::index;
    // For `pack`: everything after "/v1/compiler/packs/", possibly empty or with "/".
    QString packKind;
    bool operator==(const CompilerAPIRouteMatch &) const = default;
};

// Finishes a body away from the main thread (encoding, child processes) from what
// the main thread captured; it must not touch main-thread state.
using CompilerAPIBodyBuilder = std::function<QString()>;

// Supplies the bodies of the routes above. The service calls `prepareBody` on the
// thread the service lives on (the main thread, which owns the store), so it should
// only copy what it needs and return; the builder then runs on a request thread.
class CompilerAPIResponder {
public:
    virtual ~CompilerAPIResponder() = default;

    // An empty builder means the pack kind is unknown (404 "unknown_pack"); the other
    // routes always have a body.
    virtual CompilerAPIBodyBuilder prepareBody(const CompilerAPIRouteMatch &match) = 0;
};

} // namespace qm
