#pragma once

#include <QtCore/QString>
#include <optional>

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

// Supplies the bodies of the routes above. The service asks on its request threads,
// several at once, so the answer must come from what the responder holds itself (a
// copy of the live state), never from main-thread objects.
class CompilerAPIResponder {
public:
    virtual ~CompilerAPIResponder() = default;

    // The route's JSON body; nothing when the pack kind is unknown (404 "unknown_pack").
    // The other routes always have a body.
    virtual std::optional<QString> body(const CompilerAPIRouteMatch &match) = 0;
};

} // namespace qm
