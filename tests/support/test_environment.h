#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <optional>

namespace qm::test {

// Every test process runs with a private HOME, TMPDIR and TMUX_TMPDIR below one
// temporary root (set up by the test main), so no test touches the user's files or
// tmux server. These give the folders.
QString testRoot();
QString testHome();

// Sets (or with nullopt unsets) an environment variable for the life of the object.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char *name, const std::optional<QByteArray> &value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable &) = delete;
    ScopedEnvironmentVariable &operator=(const ScopedEnvironmentVariable &) = delete;

private:
    QByteArray m_name;
    std::optional<QByteArray> m_previous;
};

// Prepares the process environment (called once by the test main).
void setUpTestEnvironment();
void tearDownTestEnvironment();

} // namespace qm::test
