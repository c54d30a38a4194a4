/*
 * Replaces the process with the same program under dbus-run-session and later deletes the folder
 * made for it. One environment variable carries the state across the exec: being set stops a
 * second restart, and its value is the folder to delete.
 */
#include "support/private_session_bus.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace qm::test {

namespace {

constexpr const char *marker = "QM_TEST_IN_DBUS_SESSION";

} // namespace

void reexecuteInPrivateSessionBus(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return;
    }
    if (qEnvironmentVariableIsSet(marker))
        return;
    QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/qm-atspi-XXXXXX";
    // mkdtemp writes the final name into this buffer, so the variables are set after it.
    if (!mkdtemp(runtime.data()))
        return;
    qputenv(marker, runtime);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("GSETTINGS_BACKEND", "memory");
    std::vector<char *> arguments{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    // Reached only when execvp failed, since success replaces the program.
    qunsetenv(marker);
    QDir(QString::fromLocal8Bit(runtime)).removeRecursively();
}

void removePrivateSessionBusFolder()
{
    const QByteArray runtime = qgetenv(marker);
    if (runtime.contains("/qm-atspi-"))
        QDir(QString::fromLocal8Bit(runtime)).removeRecursively();
}

} // namespace qm::test
