#pragma once

#include <sys/stat.h>

namespace qm::test {

// Sets the process's file mode creation mask for the life of the object, then puts
// back the one before: every file the rest of the test process creates depends on it.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t m_previous;
};

} // namespace qm::test
