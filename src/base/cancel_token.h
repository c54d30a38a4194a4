#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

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
    struct State {
        std::atomic_bool cancelled = false;
        std::mutex mutex; // guards the reactions, and is held while they run
        std::map<unsigned long long, std::function<void()>> reactions;
        unsigned long long nextKey = 0;
    };

public:
    CancelToken() : m_state(std::make_shared<State>()) {}

    void cancel() const;
    bool isCancelled() const { return m_state->cancelled.load(std::memory_order_relaxed); }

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

    // While one lives, cancelling the token calls `reaction` on the cancelling thread (on
    // this one, at once, when the token is cancelled already); it never runs after the
    // object has ended. For work that cannot look at the token while it waits (SQLite's
    // interrupt). The reaction must be short and must not touch the token.
    class OnCancel {
    public:
        OnCancel(const CancelToken &token, std::function<void()> reaction);
        ~OnCancel();
        OnCancel(const OnCancel &) = delete;
        OnCancel &operator=(const OnCancel &) = delete;

    private:
        std::shared_ptr<State> m_state;
        std::optional<unsigned long long> m_key; // none when it ran at once
    };

private:
    std::shared_ptr<State> m_state;
};

} // namespace qm
