#include "app/process_exit_shutdown.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace qm {

namespace {

std::atomic<ProcessExitShutdown *> g_armed{nullptr};
std::thread::id g_armingThread;

} // namespace

ProcessExitShutdown::ProcessExitShutdown(std::function<void()> steps) : m_steps(std::move(steps))
{
    // Once per process: a handler cannot be taken back, and the first one made sets
    // where in the order of exit's work the steps come.
    static const bool registered = std::atexit(&ProcessExitShutdown::runArmedSteps) == 0;
    if (!registered)
        return;
    g_armingThread = std::this_thread::get_id();
    g_armed.store(this);
}

ProcessExitShutdown::~ProcessExitShutdown()
{
    disarm();
}

void ProcessExitShutdown::disarm()
{
    ProcessExitShutdown *self = this;
    g_armed.compare_exchange_strong(self, nullptr);
}

void ProcessExitShutdown::runArmedSteps()
{
    if (std::this_thread::get_id() != g_armingThread)
        return;
    // Taken before the steps run: an exit() inside them finds nothing armed.
    if (ProcessExitShutdown *armed = g_armed.exchange(nullptr))
        armed->m_steps();
}

} // namespace qm
