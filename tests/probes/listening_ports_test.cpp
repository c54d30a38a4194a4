/*
 * Checks how the output of lsof and ps becomes lists of listening ports and development processes,
 * each marked as belonging to the project or not. A port belongs to the project through its
 * process's working folder, which takes a second lsof query; a process belongs through a path in
 * its command line. The parsers and the sorting are tested on written text, the order of the
 * queries and their failures with a recording command runner, and the whole path against two real
 * servers.
 */
#include "probes/dev_processes.h"
#include "probes/listening_ports.h"

#include "support/loopback_port.h"
#include "support/test_files.h"
#include "support/wait_until.h"

#include <QtCore/QProcess>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

namespace qm {
namespace {

// In lsof's field output the first letter of a line tells its kind: p starts a process, c is the
// command, f a descriptor and n an address. Process 123 listens on 3000 twice, for IPv4 and IPv6,
// and gives one entry. "localhost" has no port and "*:http" no numeric one, so both are dropped.
// The unreadable process number in "pbad" becomes 0, but its port is still listed.
TEST(ListeningPorts, ParsesLsofFieldsOneEntryPerPortAndProcess)
{
    const QList<ListeningPortEntry> entries = ListeningPorts::parseListeningPorts(u"p123\n"
                                                                                   u"cnode\n"
                                                                                   u"f12\n"
                                                                                   u"n*:3000\n"
                                                                                   u"f13\n"
                                                                                   u"n[::]:3000\n"
                                                                                   u"p200\n"
                                                                                   u"cpython3\n"
                                                                                   u"n127.0.0.1:8000\n"
                                                                                   u"nlocalhost\n"
                                                                                   u"n*:http\n"
                                                                                   u"p456\n"
                                                                                   u"n[::1]:3000\n"
                                                                                   u"pbad\n"
                                                                                   u"cpostgres\n"
                                                                                   u"n*:5432\n");
    EXPECT_EQ(entries, (QList<ListeningPortEntry>{
                           {3000, "node", 123, false},
                           {8000, "python3", 200, false},
                           {3000, "python3", 456, false}, // the command name stays until the next "c" line
                           {5432, "postgres", 0, false},
                       }));
    EXPECT_TRUE(ListeningPorts::parseListeningPorts(u"").isEmpty());

    // When a process has several n lines the last one counts, so 200 gets /src/other and not
    // /src/tmp's place in the list before it.
    EXPECT_EQ(ListeningPorts::parseWorkingFolders(u"p123\nfcwd\nn/src/app\np200\nn/tmp\nn/src/other\n"),
              (QHash<qint64, QString>{{123, "/src/app"}, {200, "/src/other"}}));
}

TEST(ListeningPorts, ProjectPortsAreThoseWorkingInsideTheProject)
{
    const QList<ListeningPortEntry> entries{
        {9000, "a", 1, false}, {8000, "b", 2, false}, {7000, "c", 3, false},
        {6000, "d", 4, false}, {5000, "e", 5, false}, {4000, "f", 6, false},
    };
    const QHash<qint64, QString> folders{
        {1, "/src/app"}, {2, "/src/app/web"}, {3, "/src/app2"}, {4, "/src/ap"}, {5, "/"},
    };
    // Project ports come first and each group is sorted by port. The folder itself and folders
    // below it count as inside, while those above it, such as "/", do not. That puts 8000 and 9000
    // ahead of 4000, although 4000 is the lowest number.
    const QList<ListeningPortEntry> related = ListeningPorts::relateToProject(entries, folders, "/src/app");
    QList<std::pair<qint64, bool>> seen;
    for (const ListeningPortEntry &entry : related)
        seen.append({entry.port, entry.isProjectRelated});
    // /src/app2 merely starts with the same letters; process 6 has no known folder.
    EXPECT_EQ(seen, (QList<std::pair<qint64, bool>>{
                        {8000, true}, {9000, true}, {4000, false}, {5000, false}, {6000, false}, {7000, false}}));
}

TEST(DevProcesses, ParsesPsAndKeepsDevelopmentTools)
{
    const QString output = QStringLiteral(
        "    PID %CPU %MEM COMMAND\n"
        "      1  0.0  0.1 /sbin/init splash\n"
        "    100  1.5  2.0 /usr/local/bin/node /src/app/server.js\n"
        "    101 12.0  1.0 node /src/app2/server.js\n"
        "    102 30.0  0.5 python3 -m http.server --directory /src/app\n"
        "    103 99.0  0.5 /usr/bin/node20 /src/app/x.js\n"
        "    104 50.0  0.5 python3.12 /src/app/y.py\n"
        "    105  abc  0.5 node /src/app/z.js\n"
        "    106  4.0  0.1 vite\n"
        "    107  0.0  0.0 node --cwd=/src/app:/lib\n"
        "    108  0.0  0.0 npm\n");
    const QList<DevProcessEntry> entries = DevProcesses::parseDevProcesses(output, "/src/app");
    QList<qint64> pids;
    for (const DevProcessEntry &entry : entries)
        pids << entry.pid;
    EXPECT_EQ(pids, (QList<qint64>{102, 100, 107, 101, 106, 108}));
    // The name is cut down to "node", but the command line keeps the full program path as ps
    // printed it.
    EXPECT_EQ(entries[1], (DevProcessEntry{100, "node", "/usr/local/bin/node /src/app/server.js", 1.5, 2.0, true}));
    EXPECT_EQ(entries[3], (DevProcessEntry{101, "node", "node /src/app2/server.js", 12.0, 1.0, false}));
    EXPECT_EQ(entries[4].processName, QStringLiteral("vite"));
}

TEST(DevProcesses, ACommandLineBelongsToTheProjectWhenItNamesAPathInsideIt)
{
    struct Case {
        const char16_t *commandLine;
        bool related;
    };
    // The path must end where the match ends, or go on with a slash, a quote or a colon; a further
    // letter or digit makes it another folder. A failed match must not end the search: in the
    // third case /src/app2 is passed over and /src/app/x after it counts.
    const Case cases[] = {
        {u"node /src/app", true},
        {u"node /src/app/server.js", true},
        {u"node /src/app2/server.js /src/app/x", true},
        {u"python3 '/src/app' -v", true},
        {u"cargo run --manifest-path=/src/app:other", true},
        {u"node /src/app2/server.js", false},
        {u"node /src/apple", false},
        {u"node server.js", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DevProcesses::commandLineMentionsProject(c.commandLine, u"/src/app"), c.related)
            << QString::fromUtf16(c.commandLine).toStdString();
    EXPECT_FALSE(DevProcesses::commandLineMentionsProject(u"node /src/app", u""));
}

TEST(ListeningPorts, FailuresGiveEmptyListsOrNoProjectRelation)
{
    QList<QStringList> calls;
    int folderExitCode = -2; // timed out
    // Captures by reference, so each call is recorded and a later change of folderExitCode affects
    // the next load. The argument "cwd" tells the working-folder query from the port query.
    const CommandRunner lsof = [&](const QStringList &arguments, double timeout) {
        calls.append(arguments);
        EXPECT_EQ(timeout, 8);
        if (arguments.contains(QStringLiteral("cwd")))
            return CommandResult{folderExitCode, QStringLiteral("p42\nn/src/app\n"), QString()};
        return CommandResult{0, QStringLiteral("p42\ncnode\nn*:3000\np7\ncruby\nn*:4000\n"), QString()};
    };
    // The folder query prints /src/app for process 42 but ends as timed out, so its output must
    // not be used. The ports stay in the list, only without a relation to the project.
    const QList<ListeningPortEntry> unrelated = ListeningPorts::loadListeningPorts("/src/app", lsof);
    EXPECT_EQ(unrelated, (QList<ListeningPortEntry>{{3000, "node", 42, false}, {4000, "ruby", 7, false}}));
    ASSERT_EQ(calls.size(), 2);
    // -P and -n keep ports and addresses numeric. Without -P a port could arrive as a service
    // name, which the parser drops.
    EXPECT_EQ(calls[0], (QStringList{"lsof", "-iTCP", "-sTCP:LISTEN", "-P", "-n", "-F", "pcn"}));
    // -a joins the conditions with "and"; without it lsof would list the working folders of all
    // processes as well as every file of these two.
    EXPECT_EQ(calls[1], (QStringList{"lsof", "-a", "-d", "cwd", "-F", "pn", "-p", "42,7"}));

    // lsof exits 1 when one of the processes ended before it looked; the others'
    // folders it printed still count.
    for (const int exitCode : {0, 1}) {
        folderExitCode = exitCode;
        EXPECT_TRUE(ListeningPorts::loadListeningPorts("/src/app", lsof).first().isProjectRelated) << exitCode;
    }

    calls.clear();
    const CommandRunner nothing = [&](const QStringList &arguments, double) {
        calls.append(arguments);
        return CommandResult{1, QString(), QString()};
    };
    EXPECT_TRUE(ListeningPorts::loadListeningPorts("/src/app", nothing).isEmpty());
    EXPECT_EQ(calls.size(), 1); // no working-folder query without ports
    // This uses the same recording runner, so it has to come after the check on the number of
    // calls.
    EXPECT_TRUE(DevProcesses::loadDevProcesses("/src/app", nothing).isEmpty());
}

// `python3 -m http.server` serving `folder` on a free loopback port.
class HttpServer {
public:
    // The port is chosen before the process starts, because m_port is declared first and goes into
    // the arguments.
    explicit HttpServer(const QString &folder) : m_port(test::freeLoopbackPort())
    {
        // The working folder is what lsof reports and thus what relates the port to a project. The
        // --directory argument below puts the same folder into the command line, which is what
        // relates the process.
        m_process.setWorkingDirectory(folder);
        m_process.start(QStringLiteral("python3"), {"-m", "http.server", QString::number(m_port), "--bind", "127.0.0.1",
                                                    "--directory", folder});
        EXPECT_TRUE(m_process.waitForStarted(5000));
        // A started process is not yet listening, so the constructor returns only once a
        // connection succeeds or 30 seconds have passed. A query made earlier could miss the port.
        EXPECT_TRUE(test::waitUntil(
            [this] {
                // Each attempt uses a new socket, so a refused connection leaves nothing behind
                // for the next one.
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, m_port);
                return socket.waitForConnected(200);
            },
            30000));
    }
    ~HttpServer()
    {
        // The wait after the kill lets the process end before QProcess is destroyed, and frees the
        // port for later tests.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }

private:
    quint16 m_port;
    QProcess m_process;
};

TEST(ListeningPorts, FindsARealServerAndItsProject)
{
    const QString parent = test::makeTempFolder(QStringLiteral("servers"));
    const QString project = parent + QStringLiteral("/app");
    // The sibling's path begins with the project's whole path, so a plain prefix comparison would
    // wrongly relate it.
    const QString sibling = parent + QStringLiteral("/app2");
    test::shellOk(QStringLiteral("mkdir app app2"), parent);
    const HttpServer inProject(project);
    const HttpServer beside(sibling);

    const QList<ListeningPortEntry> ports = ListeningPorts::loadListeningPorts(project);
    // Other programs on the machine may be listening too, so only the ports of the two servers are
    // compared, in the order of the full list.
    QList<ListeningPortEntry> ours;
    for (const ListeningPortEntry &entry : ports) {
        if (entry.pid == inProject.pid() || entry.pid == beside.pid())
            ours.append(entry);
    }
    ASSERT_EQ(ours.size(), 2);
    // The project's server comes first whichever of the two ports is lower, because relation is
    // sorted before port.
    EXPECT_EQ(ours[0].port, inProject.port());
    EXPECT_TRUE(ours[0].isProjectRelated);
    EXPECT_TRUE(ours[0].processName.startsWith(QStringLiteral("python")));
    EXPECT_EQ(ours[1].port, beside.port());
    EXPECT_FALSE(ours[1].isProjectRelated);
    // Checked on the unfiltered list: a foreign port with a lower number must not stand before the
    // project's.
    EXPECT_TRUE(ports.first().isProjectRelated);

    const QList<DevProcessEntry> processes = DevProcesses::loadDevProcesses(project);
    const auto find = [&](qint64 pid) {
        return std::find_if(processes.begin(), processes.end(), [pid](const DevProcessEntry &e) { return e.pid == pid; });
    };
    // Both processes must be found before the iterators are dereferenced below; the end iterator
    // points to no entry.
    ASSERT_NE(find(inProject.pid()), processes.end());
    ASSERT_NE(find(beside.pid()), processes.end());
    EXPECT_TRUE(find(inProject.pid())->isProjectRelated);
    EXPECT_TRUE(find(inProject.pid())->commandLine.contains(QStringLiteral("http.server")));
    // The sibling's command line holds the project's path followed by a 2, which must not count as
    // a mention.
    EXPECT_FALSE(find(beside.pid())->isProjectRelated);
}

} // namespace
} // namespace qm
