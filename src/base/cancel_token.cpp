#include "base/cancel_token.h"

namespace qm {

namespace {

thread_local const CancelToken *t_current = nullptr;

} // namespace

void CancelToken::cancel() const
{
    if (m_state->cancelled.exchange(true, std::memory_order_relaxed))
        return;
    const std::lock_guard lock(m_state->mutex);
    for (const auto &[key, reaction] : m_state->reactions)
        reaction();
}

const CancelToken &CancelToken::current()
{
    // Per thread, so that a mistaken cancel of it stays on this thread.
    thread_local const CancelToken never;
    return t_current ? *t_current : never;
}

CancelToken::Scope::Scope(const CancelToken &token) : m_previous(t_current)
{
    t_current = &token;
}

CancelToken::Scope::~Scope()
{
    t_current = m_previous;
}

CancelToken::OnCancel::OnCancel(const CancelToken &token, std::function<void()> reaction) : m_state(token.m_state)
{
    {
        // Under the lock: a cancel either finds the reaction listed, or came before.
        const std::lock_guard lock(m_state->mutex);
        if (!m_state->cancelled.load(std::memory_order_relaxed)) {
            m_key = m_state->nextKey++;
            m_state->reactions.emplace(*m_key, std::move(reaction));
            return;
        }
    }
    reaction();
}

CancelToken::OnCancel::~OnCancel()
{
    if (!m_key)
        return;
    const std::lock_guard lock(m_state->mutex);
    m_state->reactions.erase(*m_key);
}

} // namespace qm
