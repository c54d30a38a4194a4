// The built executable as a headless service: its standard-error lines, the listener
// on the configured port, a taken port, and the status pack following a pane of a
// private tmux server in a repository made here.

#include "agents/agent_input_discovery.h"
#include "api/compiler_api_token.h"
#include "models/json_coding.h"

#include "service_test_support.h"
#include "support/git_test_repository.h"
#include "support/loopback_connection.h"
#include "support/pipe_files.h"
#include "support/scoped_open_file_limit.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/tmux_test_server.h"
#include "support/wait_until.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qm {
namespace {

QString line(const QString &status)
{
    return QStringLiteral("Compiler API service: ") + status;
}

QString listeningLine(quint16 port)
{
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(port);
    return line(QStringLiteral("Listening on ") + address + QStringLiteral(" http://") + address
                + QStringLiteral("/v1/compiler"));
}

QProcessEnvironment emptyHomeEnvironment(quint16 port)
{
    QProcessEnvironment environment = test::headlessEnvironment(port);
    environment.insert(QStringLiteral("HOME"), test::makeTempFolder(QStringLiteral("empty-home")));
    return environment;
}

TEST(CompilerAPIServiceProcess, ListensOnTheConfiguredPortAndEndsCleanlyOnSIGTERM)
{
    const quint16 port = test::freeLoopbackPort();
    ASSERT_NE(port, 0);
    QProcessEnvironment environment = emptyHomeEnvironment(port);
    // Read trimmed, as a service manager's environment file may leave it.
    environment.insert(QStringLiteral("QUILLMARSH_COMPILER_API_PORT"), QStringLiteral(" %1\n").arg(port));
    test::ServiceProcess service(environment);
    ASSERT_TRUE(service.isRunning());

    ASSERT_TRUE(service.waitForLine([&](const QString &l) { return l == listeningLine(port); }))
        << service.transcript();
    EXPECT_EQ(service.lines(), (QStringList{line(QStringLiteral("Starting...")), listeningLine(port)}));

    const test::HttpAnswer health = test::httpGet(port, "/health");
    EXPECT_EQ(health.statusCode, 200);
    EXPECT_EQ(health.body, R"({"status":"ok","mode":"compiler_api_service"})");

    EXPECT_EQ(service.terminate(SIGTERM), 0) << service.transcript();
    EXPECT_EQ(service.lines().last(), line(QStringLiteral("Stopped")));
}

TEST(CompilerAPIServiceProcess, ATakenPortIsReportedAndTheServiceStaysUp)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress(QHostAddress::LocalHost), 0));
    QProcessEnvironment environment = emptyHomeEnvironment(holder.serverPort());
    // The system's reason in the words a reader of the README sees.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    test::ServiceProcess service(environment);

    ASSERT_TRUE(service.waitForLine([](const QString &l) { return l.startsWith(line(QStringLiteral("Failed: "))); }))
        << service.transcript();
    const QStringList lines = service.lines();
    EXPECT_EQ(lines.first(), line(QStringLiteral("Starting...")));
    // Which address was taken, then why.
    EXPECT_EQ(lines.at(1).toStdString(),
              line(QStringLiteral("Failed: 127.0.0.1:%1: Address already in use").arg(holder.serverPort()))
                  .toStdString());
    // Still running (the retry timer keeps it trying), and SIGINT ends it just as well.
    EXPECT_TRUE(service.isRunning());
    EXPECT_EQ(service.terminate(SIGINT), 0) << service.transcript();
}

// Connections the kernel holds for 127.0.0.1:`port`'s listener until it accepts them
// (-1 when there is no such listener).
int acceptQueueLength(quint16 port)
{
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : test::readFile(QStringLiteral("/proc/net/tcp")).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // sl, local address, remote address, state (0A: listening), tx_queue:rx_queue
        if (fields.size() > 4 && fields[1] == local && fields[3] == "0A")
            return fields[4].split(':').value(1).toInt(nullptr, 16);
    }
    return -1;
}

// More connections held open than the service has descriptors (its limit set to 1,024,
// soft and hard) neither end it nor keep another client from /health.
TEST(CompilerAPIServiceProcess, AConnectionFloodNeitherEndsItNorBlocksHealth)
{
    constexpr int floodSize = 1500;
    const test::ScopedOpenFileLimit files(floodSize + 1024);
    ASSERT_GE(files.current(), rlim_t(floodSize + 256)) << "this test needs more open files than its hard limit allows";

    const quint16 port = test::freeLoopbackPort();
    test::ServiceProcess service(emptyHomeEnvironment(port), [] {
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    ASSERT_TRUE(service.waitForLine([&](const QString &l) { return l == listeningLine(port); })) << service.transcript();

    std::vector<int> flood;
    for (int i = 0; i < floodSize; ++i) {
        const int fd = test::connectLoopback(port, test::Connecting::inBackground);
        ASSERT_GE(fd, 0) << i;
        flood.push_back(fd);
    }
    // Once the service has taken in what the kernel queued for it, a new client finds
    // room in the queue (connections the full queue turned away come back later).
    ASSERT_TRUE(test::waitUntil([&] { return acceptQueueLength(port) == 0; })) << acceptQueueLength(port);

    // Answered, not refused: how soon is for scripts/bench-api, which times /health
    // during such a flood.
    EXPECT_EQ(test::httpGet(port, "/health").statusCode, 200);
    // A request that starts a request thread and makes the token file, during the flood.
    EXPECT_EQ(test::httpGet(port, "/v1/compiler").statusCode, 401);

    for (int fd : flood)
        ::close(fd);
    EXPECT_TRUE(service.isRunning()) << service.transcript();
    EXPECT_EQ(test::httpGet(port, "/health").statusCode, 200);
    EXPECT_EQ(service.terminate(SIGTERM), 0) << service.transcript();
}

// The environment of a service in a fresh home that is not a test run, so that its data
// folder is ~/.quillmarsh as for a user.
QProcessEnvironment userHomeEnvironment(quint16 port, const QString &home)
{
    QProcessEnvironment environment = test::headlessEnvironment(port);
    environment.insert(QStringLiteral("HOME"), home);
    for (const char *key : {"QUILLMARSH_TEST_RUN", "XCTestConfigurationFilePath", "XCTestSessionIdentifier",
                            "XCTestBundlePath"})
        environment.remove(QString::fromLatin1(key));
    return environment;
}

mode_t modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Project paths, commands and the token are the user's alone: the data folder is 0700
// and each file in it 0600, the focus history's database and its -wal and -shm included.
TEST(CompilerAPIServiceProcess, AFreshHomeGetsAPrivateDataFolder)
{
    const QString home = test::makeTempFolder(QStringLiteral("fresh-home"));
    const QString data = home + QStringLiteral("/.quillmarsh");
    const quint16 port = test::freeLoopbackPort();
    test::ServiceProcess service(userHomeEnvironment(port, home));
    ASSERT_TRUE(service.waitForLine([&](const QString &l) { return l == listeningLine(port); })) << service.transcript();
    EXPECT_EQ(test::httpGet(port, "/v1/compiler").statusCode, 401);

    const QStringList expected{"compiler-api-token", "focus-history.sqlite", "focus-history.sqlite-shm",
                               "focus-history.sqlite-wal"};
    ASSERT_TRUE(test::waitUntil([&] {
        const QStringList files = QDir(data).entryList(QDir::Files | QDir::Hidden);
        return std::all_of(expected.begin(), expected.end(), [&](const QString &f) { return files.contains(f); });
    })) << QDir(data).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    EXPECT_EQ(modeOf(data), 0700u);
    for (const QString &file : QDir(data).entryList(QDir::Files | QDir::Hidden))
        EXPECT_EQ(modeOf(data + u'/' + file), 0600u) << file.toStdString();
    EXPECT_EQ(service.terminate(SIGTERM), 0) << service.transcript();
}

// The README's first request reads the token file before it asks anything: in a fresh
// home the file is there, the user's alone, once the listener is announced, and it lets
// that request in.
TEST(CompilerAPIServiceProcess, AFreshHomeHasTheTokenFileOnceTheServiceListens)
{
    const QString home = test::makeTempFolder(QStringLiteral("token-home"));
    const QString tokenFile = home + QStringLiteral("/.quillmarsh/compiler-api-token");
    const quint16 port = test::freeLoopbackPort();
    test::ServiceProcess service(userHomeEnvironment(port, home));
    ASSERT_TRUE(service.waitForLine([&](const QString &l) { return l == listeningLine(port); })) << service.transcript();

    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(tokenFile).constData(), &status), 0) << "no token file before a request";
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    const QString token = QString::fromUtf8(test::readFile(tokenFile)).trimmed();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(token).hasMatch()) << token.toStdString();

    EXPECT_EQ(test::httpGet(port, "/v1/compiler/packs/status", token).statusCode, 200);
    EXPECT_EQ(service.terminate(SIGTERM), 0) << service.transcript();
}

// A folder made before by an earlier version, readable by others, is closed at start.
TEST(CompilerAPIServiceProcess, AnOpenDataFolderOfOursIsClosedAtStart)
{
    const QString home = test::makeTempFolder(QStringLiteral("old-home"));
    const QString data = home + QStringLiteral("/.quillmarsh");
    test::writeFile(data + QStringLiteral("/daily-project-activity.json"), "{}");
    ::chmod(QFile::encodeName(data).constData(), 0755);
    ::chmod(QFile::encodeName(data + QStringLiteral("/daily-project-activity.json")).constData(), 0644);
    const quint16 port = test::freeLoopbackPort();
    test::ServiceProcess service(userHomeEnvironment(port, home));
    ASSERT_TRUE(service.waitForLine([&](const QString &l) { return l == listeningLine(port); })) << service.transcript();
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(data + QStringLiteral("/daily-project-activity.json")), 0600u);
    EXPECT_EQ(service.terminate(SIGTERM), 0) << service.transcript();
}

// A named pipe in place of the preferences file never holds the start (nor the end).
TEST(CompilerAPIServiceProcess, APipeInPlaceOfThePreferencesDoesNotHoldTheStart)
{
    const QString home = test::makeTempFolder(QStringLiteral("pipe-home"));
    const QString preferences = home + QStringLiteral("/.config/Quillmarsh/Quillmarsh.conf");
    ASSERT_TRUE(test::makePipe(preferences));
    const quint16 port = test::freeLoopbackPort();
    test::ServiceProcess service(userHomeEnvironment(port, home));
    ASSERT_TRUE(service.waitForLine([&](const QString &l) { return l == listeningLine(port); })) << service.transcript();
    EXPECT_EQ(test::httpGet(port, "/health").statusCode, 200);
    EXPECT_EQ(service.terminate(SIGTERM), 0) << service.transcript();
    EXPECT_FALSE(QFileInfo(preferences).isFile()) << "the pipe stays";
}

// The service's pane poll finds the tmux server's current pane without any hook; the
// status pack carries the pane, its repository and branch, and follows a move to
// another window in another repository.
TEST(CompilerAPIServiceProcess, StatusPackFollowsThePaneOfAPrivateTmuxServer)
{
    const test::GitTestRepository shop = test::GitTestRepository::create(QStringLiteral("shop"));
    shop.commitFile(QStringLiteral("README.md"), "# Shop\n", QStringLiteral("Initial commit"));
    shop.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature/importer")});
    shop.write(QStringLiteral("README.md"), "# Shop\nNow with CSV import.\n");
    shop.write(QStringLiteral("importer.py"), "print('csv')\n");
    const test::GitTestRepository docs = test::GitTestRepository::create(QStringLiteral("docs"));
    docs.commitFile(QStringLiteral("index.md"), "# Docs\n", QStringLiteral("Initial commit"));

    // A Claude Code transcript for the shop, where the service's agent monitor looks.
    QByteArray transcript = test::readFile(test::fixturePath(QStringLiteral("agents/claude/demo-app-main.jsonl")));
    transcript.replace("/home/dev/src/demo-app", shop.path().toUtf8());
    test::writeFile(test::testHome() + QStringLiteral("/.claude/projects/")
                        + AgentContext::claudeProjectFolderName(shop.path()) + QStringLiteral("/main.jsonl"),
                    transcript);

    test::TmuxTestServer server(shop.path(), QStringLiteral("shop"), QStringLiteral("bash -c 'exec -a claude sleep 600'"));
    ASSERT_TRUE(server.isRunning());
    const QString shopPane = server.firstPaneID();

    // The test's HOME, TMPDIR and TMUX_TMPDIR are inherited: the service sees the same
    // tmux server and writes its token file where this process finds it.
    const quint16 port = test::freeLoopbackPort();
    test::ServiceProcess service(test::headlessEnvironment(port));
    ASSERT_TRUE(service.waitForLine([&](const QString &l) { return l == listeningLine(port); }))
        << service.transcript();

    // Without the token a pack is refused; the token file is there since the listener opened.
    EXPECT_EQ(test::httpGet(port, "/v1/compiler/packs/status").statusCode, 401);
    const QString token = QString::fromUtf8(test::readFile(CompilerAPIToken::tokenFilePath())).trimmed();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(token).hasMatch()) << token.toStdString();

    // Polls the status pack until `matches` holds; the service polls panes every 2 s
    // and asks git once the pane is known.
    QJsonObject pack;
    const auto statusPackUntil = [&](const std::function<bool(const QJsonObject &)> &matches) {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            const test::HttpAnswer answer = test::httpGet(port, "/v1/compiler/packs/status", token);
            if (answer.statusCode == 200) {
                pack = parseJsonObject(answer.body).value_or(QJsonObject());
                if (matches(pack))
                    return true;
            }
            QThread::msleep(200);
        }
        return false;
    };
    const auto project = [](const QJsonObject &p) { return p.value(u"project").toObject(); };
    const auto paneID = [](const QJsonObject &p) { return p.value(u"pane").toObject().value(u"paneID").toString(); };

    const auto toolCallCount = [](const QJsonObject &p) {
        return p.value(u"agent").toObject().value(u"toolCallCount").toInteger();
    };
    // Well before the service's one-minute agent poll: the pane change asks for it.
    EXPECT_TRUE(statusPackUntil([&](const QJsonObject &p) {
        return paneID(p) == shopPane && project(p).value(u"branch").toString() == u"feature/importer"
            && toolCallCount(p) > 0;
    })) << QJsonDocument(pack).toJson().toStdString();
    EXPECT_EQ(project(pack).value(u"path").toString(), shop.path());
    EXPECT_EQ(project(pack).value(u"name").toString(), shop.path().section(u'/', -1));
    EXPECT_EQ(pack.value(u"pane").toObject().value(u"sessionName").toString(), QStringLiteral("shop"));
    EXPECT_EQ(pack.value(u"pane").toObject().value(u"detectedBinary").toString(), QStringLiteral("claude"));
    EXPECT_EQ(pack.value(u"repo").toObject().value(u"dirtyFileCount").toInteger(), 2);

    // Another window in another repository becomes the current one.
    const QString docsPane = server.newWindow(docs.path());
    ASSERT_FALSE(docsPane.isEmpty());
    ASSERT_TRUE(server.tmux({QStringLiteral("select-window"), QStringLiteral("-t"), docsPane}).succeeded());
    // No transcript belongs to the docs: the shop's tool calls must not be served for it.
    EXPECT_TRUE(statusPackUntil([&](const QJsonObject &p) {
        return paneID(p) == docsPane && project(p).value(u"branch").toString() == u"main" && toolCallCount(p) == 0;
    })) << QJsonDocument(pack).toJson().toStdString();
    EXPECT_EQ(project(pack).value(u"path").toString(), docs.path());
    EXPECT_EQ(pack.value(u"repo").toObject().value(u"dirtyFileCount").toInteger(), 0);

    EXPECT_EQ(service.terminate(SIGTERM), 0) << service.transcript();
}

} // namespace
} // namespace qm
