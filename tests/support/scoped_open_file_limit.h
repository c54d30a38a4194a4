#pragma once

#include <algorithm>
#include <sys/resource.h>

namespace qm::test {

// Raises the process's soft limit of open files to `wanted` (at most to the hard limit)
// for the life of the object, then puts back the one before, so that the tests that run
// after in the same process have the usual limit.
class ScopedOpenFileLimit {
public:
    explicit ScopedOpenFileLimit(rlim_t wanted)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_previous);
        if (m_previous.rlim_cur < wanted) {
            rlimit raised = m_previous;
            raised.rlim_cur = std::min(raised.rlim_max, wanted);
            ::setrlimit(RLIMIT_NOFILE, &raised);
        }
    }
    ~ScopedOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_previous); }
    ScopedOpenFileLimit(const ScopedOpenFileLimit &) = delete;
    ScopedOpenFileLimit &operator=(const ScopedOpenFileLimit &) = delete;

    // The soft limit now.
    static rlim_t current()
    {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        return limit.rlim_cur;
    }

private:
    rlimit m_previous{};
};

} // namespace qm::test
