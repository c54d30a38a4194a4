/*
 * Covers the path from tmux's client listing to the one client that is followed. Tab-separated
 * text becomes rows in parseClientsOutput, which can consult a process snapshot to name the agent
 * in a pane, and selectFocusedClient then picks a row by focus, activity and the caller's
 * preferred tty and pane. Most tests feed fixed text or hand-built rows; the last two call
 * loadClients, with and without a tmux server started by the test.
 */
#include "tmux/tmux_client_selection.h"

#include "support/test_files.h"
#include "support/tmux_test_server.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace TmuxClientSelection;

// Sets only the fields that selection is tested on. Focus defaults to a definite false, so a case
// about unknown focus has to pass std::nullopt itself.
TmuxClientRow client(const QString &name, qint64 activity, const QString &paneID, const QString &tty,
                     std::optional<bool> hasFocus = false)
{
    TmuxClientRow row;
    row.clientName = name;
    row.hasFocus = hasFocus;
    row.activity = activity;
    row.paneID = paneID;
    row.clientTTY = tty;
    return row;
}

TEST(TmuxClientSelection, FollowsFocusThenPreferencesThenActivity)
{
    const TmuxClientRow a = client("A", 100, "%1", "/dev/pts/1");
    const TmuxClientRow b = client("B", 200, "%2", "/dev/pts/2");
    const TmuxClientRow c = client("C", 300, "%3", "/dev/pts/3");
    const TmuxClientRow focusedB = client("B", 50, "%2", "/dev/pts/2", true);
    const TmuxClientRow unknownFocusB = client("B", 200, "%2", "/dev/pts/2", std::nullopt);
    // With equal activity of 5 neither recency nor focus separates these rows, which leaves list
    // order and the preferred tty to decide.
    const TmuxClientRow sameActivity[] = {client("X", 5, "%1", "x"), client("Y", 5, "%2", "y"), client("Z", 5, "%3", "z")};
    struct Case {
        const char *name;
        QList<TmuxClientRow> clients;
        std::optional<QString> tty;
        std::optional<QString> pane;
        std::optional<QString> expected;
    };
    // Without a focused client, activity normally decides: A at 100 loses to C at 300 even when
    // its pane and tty both match. The second row is the exception: the preferred /dev/pts/2 is
    // listed but shows %2 instead of the preferred %1, so A wins by its pane although B has 200.
    const Case cases[] = {
        {"focus wins over activity", {a, focusedB, c}, "/dev/pts/3", "%3", "B"},
        {"pane kept when the preferred tty shows another pane", {a, b}, "/dev/pts/2", "%1", "A"},
        {"less active pane match loses without a tty", {a, b}, std::nullopt, "%1", "B"},
        {"less active pane match loses to an unknown tty", {a, b}, "/dev/pts/9", "%1", "B"},
        {"pane match that is most active", {a, c}, std::nullopt, "%3", "C"},
        {"pane and tty agree but are not most active", {a, c}, "/dev/pts/1", "%1", "C"},
        {"most active tty match", {a, c}, "/dev/pts/3", std::nullopt, "C"},
        {"less active tty match", {a, c}, "/dev/pts/1", std::nullopt, "C"},
        {"equal activity: the first", {sameActivity[0], sameActivity[1], sameActivity[2]}, std::nullopt, std::nullopt, "X"},
        {"equal activity: a preferred tty", {sameActivity[0], sameActivity[1], sameActivity[2]}, "y", std::nullopt, "Y"},
        {"absent focus is not focus", {a, unknownFocusB, c}, std::nullopt, std::nullopt, "C"},
        {"empty list", {}, "/dev/pts/1", "%1", std::nullopt},
    };
    for (const Case &row : cases) {
        const std::optional<TmuxClientRow> chosen = selectFocusedClient(row.clients, row.tty, row.pane);
        // An empty optional stands for no choice, so the empty list is compared in the same way as
        // a named client.
        EXPECT_EQ(chosen ? std::optional<QString>(chosen->clientName) : std::nullopt, row.expected) << row.name;
    }
}

TEST(TmuxClientSelection, ParsesClientLines)
{
    // Of the six non-blank lines three survive. The twelfth field, the pane process id, may be
    // absent or not a number, and focus and tty may be empty. Activity must be a number, so "soon"
    // and an empty value drop their lines, as does a line with only four fields.
    const QString output = QStringLiteral(
        "/dev/pts/1\t0\t1700000100\t$0\tmain\t%0\t0\t0\t/src/app\tzsh\t/dev/pts/1\t4242\n"
        "\n"
        "/dev/pts/2\t1\t1700000200\t$1\twork\t%3\t1\t2\t/src/a b\\t|c\tclaude\t/dev/pts/2\n"
        "client-9\t\t-5\t$2\tx\t%4\t0\t0\t/\tbash\t\tnot-a-pid\n"
        "/dev/pts/3\t0\tsoon\t$0\tmain\t%0\t0\t0\t/src/app\tzsh\t/dev/pts/3\t1\n"
        "/dev/pts/4\t0\t\t$0\tmain\t%0\t0\t0\t/src/app\tzsh\t/dev/pts/4\t1\n"
        "too\tfew\t1\tfields\n");
    const QList<TmuxClientRow> rows = parseClientsOutput(output, std::nullopt);
    ASSERT_EQ(rows.size(), 3);

    TmuxClientRow first;
    first.clientName = "/dev/pts/1";
    first.hasFocus = false;
    first.activity = 1700000100;
    first.sessionID = "$0";
    first.sessionName = "main";
    first.paneID = "%0";
    first.windowIndex = "0";
    first.paneIndex = "0";
    first.currentPath = "/src/app";
    first.currentCommand = "zsh";
    first.clientTTY = "/dev/pts/1";
    EXPECT_EQ(rows[0], first);

    EXPECT_EQ(rows[1].hasFocus, true);
    // The input holds a backslash followed by the letter t, which is unescaped to a real tab only
    // after the line has been split; otherwise the path would break into two fields.
    EXPECT_EQ(rows[1].currentPath, QStringLiteral("/src/a b\t|c"));
    // No snapshot was passed, so the agent is recognised from the pane's command, "claude".
    EXPECT_EQ(rows[1].detectedBinary, DetectedBinary::claudeCode);
    EXPECT_EQ(rows[2].hasFocus, std::nullopt);
    EXPECT_EQ(rows[2].activity, -5);

    // Unknown focus prints as "-" to stay distinct from a reported 0, and an empty tty leaves its
    // value blank. The limit of 6 exceeds the three rows, so all are listed.
    EXPECT_EQ(summarizeClients(rows, 6),
              QStringLiteral("tty=/dev/pts/1,focus=0,activity=1700000100,pane=%0,path=/src/app,command=zsh,binary=unknown ; "
                             "tty=/dev/pts/2,focus=1,activity=1700000200,pane=%3,path=/src/a b\t|c,command=claude,binary=claude ; "
                             "tty=,focus=-,activity=-5,pane=%4,path=/,command=bash,binary=unknown"));
    EXPECT_EQ(summarizeClients(rows, 1).count(QStringLiteral(" ; ")), 0);
    EXPECT_EQ(summarizeClients({}, 6), QString());
}

TEST(TmuxClientSelection, AgentOfAClientComesFromItsPaneProcessTree)
{
    // Each line is a process id, its parent's id and the command. Process 4300 is a child of 4242,
    // the pane process in the first row, so codex is found there although the pane's command is
    // just "node".
    const std::optional<ProcessSnapshot> snapshot = ProcessSnapshot::fromOutput(u"4242 1 -zsh\n4300 4242 node /opt/codex/bin/codex.js\n");
    const QList<TmuxClientRow> rows = parseClientsOutput(
        u"/dev/pts/1\t0\t1\t$0\tmain\t%0\t0\t0\t/src/app\tnode\t/dev/pts/1\t4242\n"
        u"/dev/pts/2\t0\t1\t$0\tmain\t%0\t0\t0\t/src/app\tnode\t/dev/pts/2\n",
        snapshot);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].detectedBinary, DetectedBinary::codex);
    EXPECT_EQ(rows[1].detectedBinary, DetectedBinary::unknown); // no pane process id
}

TEST(TmuxClientSelection, ListsTheClientsOfARealServer)
{
    const QString folder = test::makeTempFolder(QStringLiteral("clients"));
    test::TmuxTestServer server(folder);
    EXPECT_TRUE(loadClients().isEmpty()); // a detached session has no clients

    const QString tty = server.attachClient(server.sessionName());
    ASSERT_FALSE(tty.isEmpty());
    const QList<TmuxClientRow> rows = loadClients();
    // A fatal check, because indexing rows[0] in an empty list would be out of bounds.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].clientTTY, tty);
    EXPECT_EQ(rows[0].sessionName, server.sessionName());
    EXPECT_EQ(rows[0].paneID, server.firstPaneID());
    EXPECT_EQ(rows[0].currentPath, folder);
    EXPECT_GT(rows[0].activity, 0);
    // tmux 3.3 has no client_focus format and prints 0 for every client.
    EXPECT_TRUE(rows[0].hasFocus.has_value());

    const std::optional<TmuxClientRow> chosen = selectFocusedClient(rows, tty, std::nullopt);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->paneID, server.firstPaneID());
}

TEST(TmuxClientSelection, NoServerGivesNoClients)
{
    // A query that finds no server gives an empty list, the same answer as a server with no
    // clients attached.
    EXPECT_TRUE(loadClients().isEmpty());
}

} // namespace
} // namespace qm
