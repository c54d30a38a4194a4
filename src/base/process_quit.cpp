/*
 * One lock-free flag that begin() sets, from however many callers, and that nothing here sets
 * back.
 */
#include "base/process_quit.h"

#include <atomic>

namespace qm {

namespace {

std::atomic<bool> g_begun{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set inside a signal handler");

} // namespace

void ProcessQuit::begin()
{
    g_begun.store(true);
}

bool ProcessQuit::hasBegun()
{
    return g_begun.load(std::memory_order_relaxed);
}

} // namespace qm
