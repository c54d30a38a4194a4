#include "base/cancel_token.h"

namespace qm {

namespace {

thread_local const CancelToken *t_current = nullptr;

} // namespace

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

} // namespace qm
