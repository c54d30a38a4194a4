/*
 * Combines a health probe of the port with the identity of the listening socket's owner into one
 * verdict, either blocking or as a future.
 */
#include "api/dedicated_service_availability.h"

#include "api/compiler_api_service.h"

#include <QtConcurrent/QtConcurrentRun>

namespace qm {

DedicatedServiceAvailability checkDedicatedService(quint16 port, const LoopbackListenerOwnerLookup &owner)
{
    const bool answers = CompilerAPIService::answersHealthAsDedicatedService(port);
    switch (owner ? owner(port) : loadLoopbackListenerOwner(port)) {
    case LoopbackListenerOwner::currentUser:
        // Only for the user's own socket does the probe's answer decide; the other cases ignore
        // it.
        return answers ? DedicatedServiceAvailability::available : DedicatedServiceAvailability::absent;
    case LoopbackListenerOwner::anotherUser:
        return DedicatedServiceAvailability::heldByAnotherUser;
    case LoopbackListenerOwner::unknown:
        // A service whose owner cannot be told is not taken for the user's own.
        break;
    }
    return DedicatedServiceAvailability::absent;
}

QFuture<DedicatedServiceAvailability> findDedicatedService(quint16 port, LoopbackListenerOwnerLookup owner)
{
    // The lookup is moved into the task, so it outlives this call.
    return QtConcurrent::run([port, owner = std::move(owner)] { return checkDedicatedService(port, owner); });
}

} // namespace qm
