/*
 * Checks how tmux's text output becomes a sorted list of session panes, and how the client to
 * follow is chosen and labelled. Parsing and labelling are tested on fixed strings and rows
 * without a server; the remaining tests load from a TmuxTestServer, which has to stay in scope
 * during the call. Fields are separated by tabs and paths arrive escaped, so odd folder names
 * serve to show that data cannot be taken for a separator.
 */
#include "tmux/tmux_monitor_session_panes.h"

#include "probes/focus_trace.h"
#include "support/probe_record_printers.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/tmux_test_server.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace TmuxSessionPanes;

// Joins the fields as "session:window.pane id", so one comparison covers both the order and which
// panes are there.
QStringList paneLabels(const QList<SessionPaneEntry> &entries)
{
    QStringList labels;
    for (const SessionPaneEntry &entry : entries)
        labels.append(entry.sessionName + u':' + entry.windowIndex + u'.' + entry.paneIndex + u' ' + entry.paneID);
    return labels;
}

TEST(TmuxSessionPaneList, SortsBySessionThenWindowAndPaneAsNumbers)
{
    // The rows are out of order on purpose. The blank line is dropped, and so is the last row,
    // which has six fields instead of seven.
    const QString output = QStringLiteral("work\t10\t0\t%7\t/w\tzsh\t1\n"
                                          "work\t2\tx\t%6\t/w\tzsh\t1\n"
                                          "work\t2\t1\t%5\t/w\tzsh\t1\n"
                                          "Alpha\t0\t0\t%4\t/a\tzsh\t1\n"
                                          "beta\t0\t0\t%3\t/b\tzsh\t1\n"
                                          "ALPHA\t0\t0\t%2\t/a\tzsh\t1\n"
                                          "\n"
                                          "short\t0\t0\t%9\t/s\tzsh\n");
    // Window 2 comes before 10, which sorting as text would reverse, and the index "x", not being
    // a number, comes after 1. "Alpha" and "ALPHA" both precede "beta", so case does not separate
    // them.
    EXPECT_EQ(paneLabels(parseSessionPanes(output, std::nullopt)),
              (QStringList{"Alpha:0.0 %4", "ALPHA:0.0 %2", "beta:0.0 %3", "work:2.1 %5", "work:2.x %6", "work:10.0 %7"}));
}

TEST(TmuxSessionPaneList, ReadsEscapedPathsWhateverTheyHoldAndDetectsTheAgent)
{
    // In the C++ literal "\\t" is a backslash and a t. The parser has to turn such a pair into one
    // character: a tab, a line break or, for "\\\\", a single backslash. The bar is ordinary text.
    const QList<SessionPaneEntry> entries = parseSessionPanes(
        u"ma|in\t1\t0\t%3\t/src/a|b\\tc\\nd\\\\e\tclaude\t4242\nma|in\t1\t1\t%4\t/src/x\t\t\n", std::nullopt);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0],
              (SessionPaneEntry{"ma|in", "1", "0", "%3", "/src/a|b\tc\nd\\e", "claude", DetectedBinary::claudeCode}));
    // No command and no pid: still an entry.
    EXPECT_EQ(entries[1], (SessionPaneEntry{"ma|in", "1", "1", "%4", "/src/x", "", DetectedBinary::unknown}));
}

TEST(TmuxClientChoice, LabelsHowTheClientWasFound)
{
    TmuxClientRow row;
    row.paneID = "%3";
    row.clientTTY = "/dev/pts/4";
    struct Case {
        std::optional<bool> focus;
        // What the caller prefers, to be compared with the row's /dev/pts/4 and %3.
        std::optional<QString> tty, pane;
        QString source;
    };
    // A matching tty wins over the pane, whether the pane matches too (%3) or not (%8). With the
    // tty different, a matching pane is next. If neither matches, reported focus gives
    // "clients-focus", and false or unknown focus gives "clients-activity".
    const Case cases[] = {
        {false, std::nullopt, "%3", "clients-pane"},
        {false, "/dev/pts/9", "%3", "clients-pane"},
        {false, "/dev/pts/4", "%3", "clients-preferred"},
        {false, "/dev/pts/4", "%8", "clients-preferred"},
        {true, "/dev/pts/9", "%8", "clients-focus"},
        {false, std::nullopt, std::nullopt, "clients-activity"},
        {std::nullopt, std::nullopt, std::nullopt, "clients-activity"},
    };
    for (const Case &c : cases) {
        row.hasFocus = c.focus;
        EXPECT_EQ(selectedClientSource(row, c.tty, c.pane), c.source)
            << c.tty.value_or("-").toStdString() << ' ' << c.pane.value_or("-").toStdString();
    }
}

TEST(TmuxSessionPaneList, ListsThePanesOfARealServerAndNothingWithoutOne)
{
    test::ScopedEnvironmentVariable trace("QUILLMARSH_FOCUS_TRACE", QByteArray("1"));
    // No server runs yet: both loaders report this as an empty result, not as an error.
    EXPECT_TRUE(loadSessionPanes().isEmpty());
    EXPECT_EQ(loadSelectedClient(std::nullopt, "%4"), std::nullopt);
    const QString line = QString::fromUtf8(test::readFile(FocusTrace::focusTracePath())).trimmed();
    EXPECT_TRUE(line.endsWith(u" clients empty preferredTTY=- preferredPane=%4")) << line.toStdString();

    // A folder and a session name with what a separator could be made of.
    const QString odd = test::makeTempFolder(QStringLiteral("odd")) + QStringLiteral("/a|b\tc\nd\\te");
    // The name holds a real tab and line break as well as a backslash followed by a t. Unescaping
    // too little or too often would give a different path.
    ASSERT_TRUE(QDir().mkpath(odd));
    test::TmuxTestServer server(test::makeTempFolder(QStringLiteral("main")), QStringLiteral("zeta"));
    const QString pane = server.newSession(QStringLiteral("Al|pha"), odd);
    const QList<SessionPaneEntry> entries = loadSessionPanes();
    // "Al|pha" was created second but sorts first.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].sessionName, "Al|pha");
    EXPECT_EQ(entries[0].paneID, pane);
    EXPECT_EQ(entries[0].currentPath, QFileInfo(odd).canonicalFilePath());
    EXPECT_EQ(entries[1].sessionName, "zeta");
}

// A pane in a folder whose name is in another encoding (Latin-1 "café") is listed with
// a replacement character, and the other panes with it.
TEST(TmuxSessionPaneList, APaneInAFolderNamedInAnotherEncodingHidesNoPane)
{
    const QString base = QFileInfo(test::makeTempFolder(QStringLiteral("latin1"))).canonicalFilePath();
    // Octal 351 is the byte 0xE9, which is not valid UTF-8 by itself. The shell creates the folder
    // because a QString path would be encoded as UTF-8, and the link gives it a plain ASCII path
    // to start the session in.
    test::shellOk(QStringLiteral("mkdir \"$(printf 'caf\\351')\" && ln -s \"$(printf 'caf\\351')\" cafe"), base);
    test::TmuxTestServer server(test::makeTempFolder(QStringLiteral("main")), QStringLiteral("main"));
    const QString pane = server.newSession(QStringLiteral("latin"), base + QStringLiteral("/cafe"));
    const QList<SessionPaneEntry> entries = loadSessionPanes();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].paneID, pane);
    // The path is the resolved folder, not the link, and the one undecodable byte has become one
    // U+FFFD.
    EXPECT_EQ(entries[0].currentPath, base + QStringLiteral("/caf\uFFFD"));
    EXPECT_EQ(entries[1].sessionName, "main");
}

TEST(TmuxClientChoice, ChoosesAnAttachedClientOfARealServer)
{
    test::TmuxTestServer server(test::makeTempFolder());
    const QString tty = server.attachClient(server.sessionName());
    ASSERT_FALSE(tty.isEmpty());
    // The attached tty is passed as the preference, which is why the source is "clients-preferred"
    // and not a label for focus or activity.
    const std::optional<SelectedClientSnapshot> selected = loadSelectedClient(tty, std::nullopt);
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(selected->row.clientTTY, tty);
    EXPECT_EQ(selected->row.paneID, server.firstPaneID());
    EXPECT_EQ(selected->source, "clients-preferred");
    EXPECT_EQ(selected->clients.size(), 1);
}

} // namespace
} // namespace qm
