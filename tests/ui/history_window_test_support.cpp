/*
 * Builds the sample history and the fixture shared by the history window tests, and grabs widgets
 * as pictures. A test puts entries into `history`, modelDependencies() wraps that list in a query,
 * and the window's model reads it from there. Times are counted back from the `now` passed in, so
 * the fixture's fixed clock gives the same sample on each run.
 */
#include "history_window_test_support.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

namespace qm::test {

// Most fields follow from the serial. For example, serial 18 at 130 minutes ago with a length of
// 55 ends 75 minutes before `now`, sits in window 18 % 4 = 2 with the title "dev:2.0", and runs
// "claude" because 18 is divisible by 3. A length of 0 leaves the span open, with neither a
// duration nor a reason for ending.
HistoryTimelineEntry sampleSpan(int serial, Date now, double minutesAgo, double minutes, const QString &path,
                                FocusSourceKind source)
{
    HistoryTimelineEntry e =
        historyEntry(uuid(serial), now.addingSeconds(-minutesAgo * 60), minutes > 0 ? std::optional(minutes * 60) : std::nullopt, path);
    e.focusSource = source;
    e.sessionName = QStringLiteral("dev");
    e.windowIndex = QString::number(serial % 4);
    e.paneIndex = QStringLiteral("0");
    e.currentPath = path;
    e.currentCommand = serial % 3 == 0 ? QStringLiteral("claude") : QStringLiteral("zsh");
    e.focusTitle = QStringLiteral("dev:%1.0").arg(serial % 4);
    if (minutes > 0)
        e.endedBecause = QStringLiteral("focus_changed");
    return e;
}

// Returns 16 spans, newest first, with serials falling from 20 to 5. A new span needs a serial
// outside that range to keep its id apart.
QList<HistoryTimelineEntry> sampleHistory(Date now)
{
    const QString api = QStringLiteral("/home/dev/work/quillmarsh-api");
    const QString web = QStringLiteral("/home/dev/work/web-console");
    const QString docs = QStringLiteral("/home/dev/notes/docs");
    QList<HistoryTimelineEntry> spans;

    // Open since 14 minutes (840 s) ago, so the tool calls at 600 s and 420 s fall inside it.
    HistoryTimelineEntry open = sampleSpan(20, now, 14, 0, api);
    open.currentCommand = QStringLiteral("claude");
    open.toolActivities = {
        {QStringLiteral("t1"), now.addingSeconds(-600), QStringLiteral("Edit"),
         QStringLiteral("src/parser.cpp: replace the token loop\nand the lexer"), QStringLiteral("succeeded")},
        {QStringLiteral("t2"), now.addingSeconds(-420), QStringLiteral("Bash"), QStringLiteral("ctest -R Parser"),
         QStringLiteral("succeeded")}};
    // The deltas are set by hand here and below and match the length of the lists beside them;
    // nothing derives one from the other.
    open.toolCallDelta = 2;
    open.gitActivities = {{QStringLiteral("g1"), QStringLiteral("src/parser.cpp"), QStringLiteral("M"), std::nullopt, 12, 3},
                          {QStringLiteral("g2"), QStringLiteral("src/old.h -> src/lexer.h"), QStringLiteral("R"),
                           std::nullopt, std::nullopt, std::nullopt}};
    open.gitStatusDelta = 2;
    spans.append(open);

    HistoryTimelineEntry codex = sampleSpan(19, now, 60, 42, web, FocusSourceKind::codex);
    codex.commitActivities = {{QStringLiteral("c1"), QStringLiteral("Show the export banner above the columns")}};
    codex.commitDelta = 1;
    codex.todoHighlights = {QStringLiteral("Wire the Load More button"), QStringLiteral("Check the empty states")};
    codex.agentTodoDelta = 2;
    spans.append(codex);

    HistoryTimelineEntry desktop = sampleSpan(18, now, 130, 55, docs, FocusSourceKind::claudeDesktop);
    desktop.goalActivities = {{QStringLiteral("goal1"), now.addingSeconds(-7000), QStringLiteral("Finish the parser"),
                               QStringLiteral("in progress"), QStringLiteral("Two tests left"), 1200, 600}};
    desktop.goalDelta = 1;
    spans.append(desktop);

    HistoryTimelineEntry processes = sampleSpan(17, now, 200, 65, api);
    processes.processStarted = {{QStringLiteral("p1"), QStringLiteral("vite"),
                                 QStringLiteral("node node_modules/.bin/vite --port 5173")}};
    processes.processStopped = {{QStringLiteral("p2"), QStringLiteral("cargo"), QStringLiteral("cargo watch -x test")}};
    processes.processChangeDelta = 2;
    spans.append(processes);

    for (int i = 0; i < 12; ++i) {
        // The first of these starts a day before `now` and lasts 80 minutes. Each later one starts
        // 95 minutes earlier and is 5 minutes shorter, so they do not overlap: the second ends 20
        // minutes before the first starts. The last still lasts 25 minutes.
        HistoryTimelineEntry e = sampleSpan(16 - i, now, 60 * 24 + i * 95, 80 - i * 5, i % 2 ? web : api);
        e.toolCallDelta = i % 3;
        e.commitDelta = i % 4 == 0 ? 1 : 0;
        if (e.commitDelta)
            e.commitActivities = {{QStringLiteral("c%1").arg(i + 10), QStringLiteral("Step %1 of the refactor").arg(i)}};
        // Puts the calls one and two minutes into the span, well within the shortest one.
        for (int t = 0; t < e.toolCallDelta; ++t)
            e.toolActivities.append({QStringLiteral("t%1-%2").arg(i).arg(t), e.startedAt.addingSeconds(60 * (t + 1)),
                                     QStringLiteral("Read"), QStringLiteral("docs/design.md"),
                                     QStringLiteral("succeeded")});
        spans.append(e);
    }
    return spans;
}

QString saveGrab(QWidget *widget, const QString &name)
{
    // Relative to the test executable, not to the working directory. mkpath() also succeeds when
    // the folder exists, and a picture of the same name is overwritten.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/grabs");
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

QColor grabbedColor(QWidget *widget, QPoint at)
{
    // Renders the whole widget on each call. `at` counts pixels of the image, which match widget
    // coordinates at a device pixel ratio of 1.
    return widget->grab().toImage().pixelColor(at);
}

HistoryUiTest::HistoryUiTest()
    : m_theme(makeThemeManager(themeEnvironment(makeTempFolder(QStringLiteral("history-ui")))))
{
}

HistoryUiTest::~HistoryUiTest() = default;

// The query refers to the fixture's `history`, so a model must not outlive the fixture, and
// entries added later show up in its next read.
HistoryWindowModel::Dependencies HistoryUiTest::modelDependencies()
{
    HistoryWindowModel::Dependencies d;
    d.timelineEntries = history.query();
    d.userDefaults = UserDefaults(QDir::homePath() + QStringLiteral("/.config/Quillmarsh/Quillmarsh.conf"));
    d.savePanel = &savePanel;
    // A copy, so that the clock captures the date itself and not the fixture.
    const Date fixed = now;
    d.clock = [fixed] { return fixed; };
    return d;
}

} // namespace qm::test
