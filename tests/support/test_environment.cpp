/*
 * Moves the test process into a temporary root of its own and clears it away at the end.
 * setUpTestEnvironment() creates the root, stores it in g_root and points the environment
 * variables there; testRoot() and testHome() only read g_root, so they are of use after that call.
 * tearDownTestEnvironment() needs the same path to find leftover tmux sockets and to delete the
 * tree. ScopedEnvironmentVariable works apart from this, for a change that lasts one scope.
 */
#include "support/test_environment.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdlib>
#include <unistd.h>

namespace qm::test {

namespace {

// Empty until setUpTestEnvironment() has run.
QString g_root;

// Git refuses to commit without an identity, and its branch name and advice depend on the
// configuration, so fixtures need these fixed values. The file protocol is allowed so that
// submodules can be cloned from local paths.
void writeGitConfig(const QString &home)
{
    QFile config(home + QStringLiteral("/.gitconfig"));
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write("[user]\n\tname = Test User\n\temail = test@example.com\n"
                 "[init]\n\tdefaultBranch = main\n"
                 "[advice]\n\tdetachedHead = false\n"
                 "[protocol \"file\"]\n\tallow = always\n");
}

} // namespace

QString testRoot()
{
    return g_root;
}

QString testHome()
{
    return g_root + QStringLiteral("/home");
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char *name, const std::optional<QByteArray> &value)
    : m_name(name)
{
    // Saved before the change; an empty optional means the variable was unset, which differs from
    // being set to an empty value. Nested objects for the same name must end in reverse order to
    // restore the first state.
    if (qEnvironmentVariableIsSet(name))
        m_previous = qgetenv(name);
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (m_previous)
        qputenv(m_name.constData(), *m_previous);
    else
        qunsetenv(m_name.constData());
}

void setUpTestEnvironment()
{
    // TMPDIR is read here, before it is redirected below the new root.
    QByteArray pattern = QByteArray(qEnvironmentVariableIsSet("TMPDIR") ? qgetenv("TMPDIR") : QByteArray("/tmp"))
        + "/quillmarsh-test-XXXXXX";
    // mkdtemp replaces the X characters inside the buffer, so `pattern` holds the real path
    // afterwards. Without a private folder the tests would run on the user's own, hence the abort.
    if (!::mkdtemp(pattern.data()))
        std::abort();
    g_root = QString::fromLocal8Bit(pattern);
    for (const char *folder : {"/home", "/tmp", "/tmux"})
        QDir().mkpath(g_root + QLatin1String(folder));
    qputenv("HOME", (g_root + QStringLiteral("/home")).toLocal8Bit());
    qputenv("TMPDIR", (g_root + QStringLiteral("/tmp")).toLocal8Bit());
    qputenv("TMUX_TMPDIR", (g_root + QStringLiteral("/tmux")).toLocal8Bit());
    // An inherited TMUX names the socket of the server the tests were started from and would win
    // over TMUX_TMPDIR.
    qunsetenv("TMUX");
    qunsetenv("TMUX_PANE");
    qunsetenv("QUILLMARSH_FOCUS_TRACE");
    qunsetenv("QUILLMARSH_COMPILER_API_SERVICE");
    qunsetenv("QUILLMARSH_COMPILER_API_PORT");
    qunsetenv("QUILLMARSH_COMPILER_API_FOCUS_SERVICES");
    // With these set, git would work on that repository whatever folder a test runs it in.
    qunsetenv("GIT_DIR");
    qunsetenv("GIT_WORK_TREE");
    qputenv("QUILLMARSH_TEST_RUN", "1");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    writeGitConfig(testHome());
}

void tearDownTestEnvironment()
{
    // An empty path means the current folder to QDir, so removing it without this check would
    // delete the wrong tree.
    if (g_root.isEmpty())
        return;
    // A tmux server a test left behind on the private socket folder must not outlive us.
    const QString socketFolder = g_root + QStringLiteral("/tmux");
    const QDir sockets(socketFolder);
    // tmux puts its sockets in a subfolder per user, so the search goes one level down. QDir lists
    // sockets under the System filter. This has to come before the removal, as a server is reached
    // through its socket.
    for (const QString &entry : sockets.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir serverFolder(sockets.filePath(entry));
        for (const QString &socket : serverFolder.entryList(QDir::System | QDir::Files)) {
            const QByteArray command = "tmux -S '" + serverFolder.filePath(socket).toLocal8Bit()
                + "' kill-server >/dev/null 2>&1";
            [[maybe_unused]] const int status = std::system(command.constData());
        }
    }
    QDir(g_root).removeRecursively();
}

} // namespace qm::test
