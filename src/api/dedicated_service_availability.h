#pragma once

// Whether the compiler API's port is held by the user's own background service, by no
// one the sidebar should give way to, or by another user's program. The sidebar takes a
// service for its own only where it runs as the same user: the user's agents send their
// bearer token to whatever listens there.

#include "api/loopback_listener_owner.h"

#include <QtCore/QFuture>

#include <functional>

namespace qm {

enum class DedicatedServiceAvailability {
    // Nothing answers as the service, or what does is not known to be the user's own:
    // the sidebar listens itself (and fails where the port is taken).
    absent,
    // The user's own background service answers /health.
    available,
    // Another user's program listens there, whatever it answers: the sidebar neither
    // uses it nor can listen itself.
    heldByAnotherUser,
};

// Whose socket listens on 127.0.0.1:<port>; empty means the system's socket tables
// (loadLoopbackListenerOwner).
using LoopbackListenerOwnerLookup = std::function<LoopbackListenerOwner(quint16 port)>;

// Asks /health (0.5 s at most), then whose socket listens: the owner is read after the
// answer, so a program that took the port meanwhile is the one judged. Blocks.
DedicatedServiceAvailability checkDedicatedService(quint16 port, const LoopbackListenerOwnerLookup &owner = {});

// checkDedicatedService on a pool thread, never blocking the caller.
QFuture<DedicatedServiceAvailability> findDedicatedService(quint16 port, LoopbackListenerOwnerLookup owner = {});

} // namespace qm
