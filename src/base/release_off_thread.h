#pragma once

#include <system_error>
#include <thread>
#include <utility>

namespace qm {

// Frees `value` on a thread of its own that nothing waits for. For what a quit drops: a
// long history read part way is millions of small blocks, and freeing them where the quit
// waits took a second and more on a busy machine; when the process ends first, the system
// takes the memory back at once. Freed here when no thread can be started.
template <typename T>
void releaseOffThread(T value)
{
    try {
        std::thread([released = std::move(value)] {}).detach();
    } catch (const std::system_error &) {
    }
}

} // namespace qm
