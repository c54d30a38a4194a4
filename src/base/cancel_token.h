#pragma once

#include <atomic>
#include <memory>

namespace qm {

// A flag shared between the owner of a piece of background work and the work. The
// owner cancels; the work looks when it can stop early, and so does the command
// runner, which ends a running child (terminate, then kill) once the token of the work
// that started it is cancelled. Copies share the flag.
//
// The token of the work running on the current thread is found through `current()`, so
// that probes several calls deep stop without passing it along; a thread that fans work
// out to other threads carries it over with `CancelToken::Scope`.
class CancelToken {
public:
    CancelToken() : m_flag(std::make_shared<std::atomic_bool>(false)) {}

    void cancel() const { m_flag->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_flag->load(std::memory_order_relaxed); }

    // The token of the work this thread runs; a token nobody cancels outside any work.
    static const CancelToken &current();

    // Makes `token` the current one of this thread until the scope ends.
    class Scope {
    public:
        explicit Scope(const CancelToken &token);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        const CancelToken *m_previous;
    };

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};

} // namespace qm
