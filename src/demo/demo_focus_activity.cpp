/*
 * Builds demo records of focus changes and repository activity from fixed texts, the project seeds
 * and offsets from `now`. The summary and its history entries share one filler for their detail
 * lists, while their counts are set separately. The per-project records come from loops over the
 * seeds, where a seed's position decides its ages and some of its counts. demoGlobalActivity works
 * in three passes, because its summaries read the projects and commits gathered before them.
 * Nothing is kept between calls except constant texts.
 */
#include "demo/demo_focus_activity.h"

#include "base/last_path_component.h"
#include "base/uuid_text.h"

#include <algorithm>

namespace qm {

namespace {

const QString launchConsolePath = QStringLiteral("/Users/demo/repos/launch-console");

// The summary and each history entry pass through here, so their detail lists agree apart from the
// times taken from `now`. Every list is assigned, not appended to, so earlier content is replaced.
// `processStopped` is left alone; demoSinceLastFocusSummary sets it afterwards.
void fillSharedActivities(FocusActivityDeltas &deltas, Date now)
{
    deltas.toolActivities = {
        {QStringLiteral("tool-1"), now.addingSeconds(-420), QStringLiteral("Read"),
         demoSourceFile(u"Sources/SidebarRootView"), QStringLiteral("succeeded")},
        {QStringLiteral("tool-2"), now.addingSeconds(-360), QStringLiteral("Edit"),
         demoSourceFile(u"Sources/Sidebar/DemoMode"), QStringLiteral("succeeded")},
    };
    // The line counts repeat the first two rows of demoGitDiffStats, 92/0 and 48/12, so a change
    // there belongs here too.
    deltas.gitActivities = {
        {QStringLiteral("git-1"), demoSourceFile(u"Sources/Sidebar/DemoMode"), QStringLiteral("A"),
         QStringLiteral("+ Demo snapshot"), 92, 0},
        {QStringLiteral("git-2"), demoSourceFile(u"Sources/SidebarRootView"), QStringLiteral("M"),
         QStringLiteral("+ Demo toggle"), 48, 12},
    };
    deltas.commitActivities = {{QStringLiteral("commit-1"), QStringLiteral("Add screenshot demo mode")}};
    deltas.processStarted = {
        {QStringLiteral("proc-1"), QStringLiteral("swift"), QStringLiteral("swift test --filter SidebarStoreTests")}};
}

SinceLastFocusSummary demoSinceLastFocusSummary(Date now)
{
    SinceLastFocusSummary summary;
    summary.focusSource = FocusSourceKind::tmux;
    // Pane %42 at launch-console:1.1 is the first launch seed, and 1.2 in the previous title is
    // the window and pane of the second. These are plain texts, so they have to be edited along
    // with launchDemoProjects.
    summary.focusIdentifier = QStringLiteral("%42");
    summary.currentFocusTitle = QStringLiteral("launch-console:1.1");
    summary.previousFocusTitle = QStringLiteral("marketing-site:1.2");
    summary.projectPath = launchConsolePath;
    summary.projectID = QStringLiteral("launch-console");
    summary.paneID = QStringLiteral("%42");
    summary.currentFocusedAt = now.addingSeconds(-300);
    summary.lastFocusedAt = now.addingSeconds(-3900);
    summary.lastUnfocusedAt = now.addingSeconds(-3300);
    summary.previousSessionName = QStringLiteral("launch-console");
    summary.previousWindowIndex = QStringLiteral("1");
    summary.previousPaneIndex = QStringLiteral("1");
    // The time between leaving and coming back: unfocused 3300 s ago, focused again 300 s ago,
    // 3300 - 300 = 3000. It is written out, so moving either offset means changing it as well.
    summary.timeAway = 3000;
    // The deltas are not computed from the lists below: there are seven tool calls here, but two
    // entries in `toolActivities`.
    summary.toolCallDelta = 7;
    summary.agentTodoDelta = 2;
    summary.gitStatusDelta = 5;
    summary.commitDelta = 1;
    summary.processChangeDelta = 2;
    summary.toolHighlights = {QStringLiteral("Read ") + demoSourceFile(u"SidebarRootView"),
                              QStringLiteral("Edit ") + demoSourceFile(u"DemoMode")};
    summary.todoHighlights = {QStringLiteral("Capture screenshots"), QStringLiteral("Verify global tab")};
    summary.gitHighlights = {demoSourceFile(u"DemoMode"), demoSourceFile(u"SidebarRootView")};
    fillSharedActivities(summary, now);
    summary.processStopped = {{QStringLiteral("proc-2"), QStringLiteral("vite"), QStringLiteral("npm run dev")}};
    return summary;
}

// `k` ranks the returns by age, with 0 as the latest. Entry 0 belongs to launch-console and later
// ones to api-gateway. Apart from the new id, everything follows from `k` and `now`.
SinceLastFocusHistoryEntry demoHistoryEntry(Date now, int k)
{
    SinceLastFocusHistoryEntry entry;
    entry.id = uuidText(QUuid::createUuid());
    entry.focusSource = FocusSourceKind::tmux;
    // The digit is appended as text, so the four entries of demoFocusActivities get %40 to %43.
    entry.focusIdentifier = QStringLiteral("%4") + QString::number(k);
    entry.paneID = entry.focusIdentifier;
    entry.previousFocusTitle = QStringLiteral("Pane ") + QString::number(k + 1);
    entry.currentFocusTitle =
        k == 0 ? QStringLiteral("launch-console:1.1") : QStringLiteral("api-lab:2.") + QString::number(k);
    entry.projectPath = k == 0 ? launchConsolePath : QStringLiteral("/Users/demo/repos/api-gateway");
    // Steps of 900 s put the returns 900, 1800, 2700 and 3600 s before `now`, so counting `k`
    // upwards gives the newest first.
    entry.focusedAt = now.addingSeconds(-900.0 * (k + 1));
    entry.previousUnfocusedAt = now.addingSeconds(-1200.0 * (k + 1));
    entry.previousSessionName = QStringLiteral("demo");
    entry.currentSessionName = QStringLiteral("demo");
    entry.previousWindowIndex = QString::number(k + 1);
    entry.currentWindowIndex = QString::number(k + 1);
    entry.previousPaneIndex = QStringLiteral("1");
    entry.currentPaneIndex = QStringLiteral("1");
    entry.currentPath = launchConsolePath;
    entry.currentCommand = k % 2 == 0 ? QStringLiteral("claude") : QStringLiteral("codex");
    entry.enteredBecause = QStringLiteral("demo_focus");
    entry.timeAway = 600.0 * (k + 1);
    entry.toolCallDelta = k + 2;
    entry.agentTodoDelta = k;
    entry.gitStatusDelta = k + 1;
    entry.commitDelta = k == 0 ? 1 : 0;
    entry.processChangeDelta = 1;
    entry.toolHighlights = {QStringLiteral("Read"), QStringLiteral("Edit")};
    entry.todoHighlights = {QStringLiteral("Review UI")};
    entry.gitHighlights = {demoSourceFile(u"DemoMode")};
    fillSharedActivities(entry, now);
    return entry;
}

// Must not be empty, since demoGlobalActivity takes an index modulo its size.
const QStringList &demoCommitSubjects()
{
    static const QStringList subjects{QStringLiteral("Polish sidebar demo surface"),
                                      QStringLiteral("Add focused screenshot data"),
                                      QStringLiteral("Tighten copy and spacing")};
    return subjects;
}

// "launch-console" gives "Launch-Console".
QString capitalizedWords(const QString &name)
{
    QStringList words = name.split(u'-');
    for (QString &word : words) {
        // Two hyphens in a row give an empty word, which is skipped here but still joined, so both
        // hyphens survive. The rest of a word is lowered: "API-lab" gives "Api-Lab".
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u'-');
}

} // namespace

// An empty name returns the starting value, 2166136261. The xor has to come before the
// multiplication, or the result is a different FNV variant. The product wraps modulo 2^32, which
// is well defined for unsigned values.
quint32 demoCommitNameHash(QStringView repoName)
{
    quint32 hash = 2166136261u;
    for (const char byte : repoName.toUtf8()) {
        // `char` may be signed. Without the cast, a byte of 0x80 or more would be sign-extended
        // and change the upper 24 bits too.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

DemoFocusActivities demoFocusActivities(Date now)
{
    DemoFocusActivities activities{demoSinceLastFocusSummary(now), {}};
    for (int k = 0; k < 4; ++k)
        activities.history.append(demoHistoryEntry(now, k));
    return activities;
}

QList<SessionFocusSummary> demoSessionSummaries(Date now, const QList<DemoProjectSeed> &projects)
{
    QList<SessionFocusSummary> summaries;
    summaries.reserve(projects.size());
    for (qsizetype i = 0; i < projects.size(); ++i) {
        const DemoProjectSeed &seed = projects[i];
        const bool even = i % 2 == 0;
        SessionFocusSummary summary;
        summary.sessionName = seed.sessionName;
        summary.windowIndex = seed.windowIndex;
        summary.paneIndex = seed.paneIndex;
        summary.paneID = seed.paneID;
        summary.currentPath = seed.path;
        summary.currentCommand = seed.command;
        summary.detectedBinary = seed.binary;
        // Seeds are 420 s apart: the first was focused 60 s ago, the second 480 s, the third 900
        // s.
        summary.lastFocusedAt = now.addingSeconds(-(60.0 + 420.0 * double(i)));
        // The first seed is the pane in focus, so its leaving time and time away keep their
        // defaults.
        if (i > 0) {
            summary.lastUnfocusedAt = now.addingSeconds(-(300.0 + 420.0 * double(i)));
            summary.timeAway = 300.0 + 120.0 * double(i);
        }
        // Drops by one per seed from 7 and stays at 1 from the seventh seed on. The explicit type
        // is needed because the arguments, a qsizetype and an int, would not deduce to one type.
        summary.toolCallDelta = std::max<qint64>(7 - i, 1);
        summary.agentTodoDelta = i % 3;
        summary.gitStatusDelta = seed.dirtyFiles;
        summary.processChangeDelta = even ? 2 : 1;
        summary.toolHighlights = even ? QStringList{QStringLiteral("Read"), QStringLiteral("Edit")}
                                      : QStringList{QStringLiteral("Apply patch")};
        summary.todoHighlights = {QStringLiteral("Review UI")};
        summary.gitHighlights = {demoSourceFile(lastPathComponent(seed.path))};
        summaries.append(std::move(summary));
    }
    return summaries;
}

// The passes must stay in this order: projects, then commits for all of them, then daily records
// and summary rows. Commits are matched to rows by path, so two projects with the same path would
// each list the commits of both.
DemoGlobalActivity demoGlobalActivity(Date now, const QString &projectPath, const QList<DemoProjectSeed> &projects)
{
    DemoGlobalActivity activity;
    for (qsizetype j = 0; j < projects.size(); ++j) {
        const DemoProjectSeed &seed = projects[j];
        // Only the path is replaced. The name and the GitHub repository below are derived from it
        // and follow `projectPath`, while the branch and counts remain those of the first seed.
        const QString path = j == 0 ? projectPath : seed.path;
        GlobalGitProjectActivity project;
        project.projectPath = path;
        project.repoRootPath = path;
        project.repoPath = path;
        project.repoName = lastPathComponent(path);
        project.branchName = seed.branch;
        project.dirtyFileCount = seed.dirtyFiles;
        project.commitsToday = seed.commitsToday;
        project.latestCommitAt = now.addingSeconds(-600.0 * double(j + 1));
        project.linesAdded = seed.linesAdded;
        project.linesRemoved = seed.linesRemoved;
        project.githubRepo = QStringLiteral("demo/") + project.repoName;
        activity.gitProjects.append(project);
    }

    const QStringList &subjects = demoCommitSubjects();
    for (const GlobalGitProjectActivity &project : std::as_const(activity.gitProjects)) {
        const QString hash = QString::number(demoCommitNameHash(project.repoName));
        // A project without commits today still gets one commit record, while its own
        // `commitsToday` stays 0. The launch seeds add up to 12 commits but give 13 records.
        const qint64 count = std::max<qint64>(project.commitsToday, 1);
        for (qint64 k = 0; k < count; ++k) {
            // The hash joins the name's number, the commit's index and a fixed ending, so it
            // differs within a project and is the same on each call. Subjects repeat after three,
            // so the fourth commit of api-gateway reuses the first. Times step back 700 s per
            // commit, newest first.
            activity.commits.append({project.repoPath, project.repoName,
                                     hash + QString::number(k) + QStringLiteral("abcdef"),
                                     subjects[qsizetype(k % subjects.size())],
                                     now.addingSeconds(-700.0 * double(k + 1))});
        }
    }

    for (const GlobalGitProjectActivity &project : std::as_const(activity.gitProjects)) {
        // Half an hour plus 15 minutes per commit: three commits give 4500 s over 5 spans, none
        // gives 1800 s over 2. The daily record and the summary row share both values, so they
        // agree.
        const double focused = 900.0 * double(project.commitsToday) + 1800.0;
        const qint64 spans = project.commitsToday + 2;

        DailyProjectActivityRecord daily;
        // Fixed text that does not move with `now`; the top lines of demoGitHistory carry the same
        // day.
        daily.dayKey = QStringLiteral("2026-05-20");
        daily.projectPath = project.projectPath;
        daily.totalFocusedSeconds = focused;
        daily.focusSpanCount = spans;
        daily.lastFocusedAt = now.addingSeconds(-900);
        daily.lastUnfocusedAt = now.addingSeconds(-600);
        daily.lastSessionName = QStringLiteral("demo");
        daily.lastPaneID = QStringLiteral("%42");
        activity.daily.append(daily);

        // Compares the derived name, so the first project is live only if `projectPath` ends in
        // launch-console. Other rows keep the default session label.
        const bool live = project.repoName == u"launch-console";
        GlobalProjectActivitySummary row;
        row.projectPath = project.projectPath;
        row.projectName = project.repoName;
        row.branchName = project.branchName;
        row.dirtyFileCount = project.dirtyFileCount;
        row.focusSecondsToday = focused;
        row.focusSpanCount = spans;
        row.lastFocusedAt = now.addingSeconds(-900);
        row.liveSessionCount = live ? 1 : 0;
        if (live)
            row.latestSessionLabel = QStringLiteral("launch-console:1.1");
        row.commitsToday = project.commitsToday;
        row.linesAdded = project.linesAdded;
        row.linesRemoved = project.linesRemoved;
        for (const GlobalGitCommitActivity &commit : std::as_const(activity.commits)) {
            if (commit.repoPath != project.repoPath)
                continue;
            row.commitTimestamps.append(commit.authoredAt);
            // Every commit adds a timestamp, but only the first three are kept as recent. They are
            // the newest, because the commits were appended newest first.
            if (row.recentCommits.size() < 3)
                row.recentCommits.append(commit);
        }
        row.githubRepo = project.githubRepo;
        row.recentFileChanges = {{project.repoName + QStringLiteral("-file"),
                                  demoSourceFile(QStringLiteral("Sources/") + capitalizedWords(project.repoName)),
                                  QStringLiteral("M"), std::nullopt, 12, 4}};
        activity.summaries.append(std::move(row));
    }
    return activity;
}

// Commits and lines are summed, but `dirty` counts projects with changed files, not the files. The
// agency seeds give 10 commits, +772 / -100 and 5 dirty, as support-desk has none. An empty list
// gives zeros throughout.
QString demoGlobalGitStatusText(const QList<DemoProjectSeed> &projects)
{
    qint64 commits = 0;
    qint64 added = 0;
    qint64 removed = 0;
    qint64 dirty = 0;
    for (const DemoProjectSeed &seed : projects) {
        commits += seed.commitsToday;
        added += seed.linesAdded;
        removed += seed.linesRemoved;
        dirty += seed.dirtyFiles > 0 ? 1 : 0;
    }
    return QString::number(commits) + QStringLiteral(" commits today across ") + QString::number(projects.size())
        + QStringLiteral(" projects \u2022 +") + QString::number(added) + QStringLiteral(" / -")
        + QString::number(removed) + QStringLiteral(" \u2022 ") + QString::number(dirty) + QStringLiteral(" dirty");
}

} // namespace qm
