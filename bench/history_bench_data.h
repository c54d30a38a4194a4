/*
 * Builds a focus history with fixed times and contents in a temporary folder and opens models over
 * it. benchSnapshot() derives a span's content from its serial number alone, and the History
 * constructor writes the spans straight into the database before it opens the store on the same
 * folder. Models from model() and loaded() read through that one store by a raw pointer, so they
 * must be gone before the History they came from. loaded() passes historyEnd() as the current
 * time, which keeps its reload independent of the real clock.
 */
#pragma once

// A generated focus history of 100,000 spans for the History window's benchmarks:
// about two years of ten-minute spans over 40 projects, each with a few new tool calls,
// changed files and now and then a commit or a process, in a store opened once.

#include "history/daily_project_activity_store.h"
#include "history/focus_history_store.h"
#include "history/history_window_model.h"

#include <QtCore/QTemporaryDir>
#include <memory>

namespace qm::bench {

// 100,000 spans of 600 s cover 60,000,000 s, about 694 days.
constexpr int historySize = 100000;
constexpr double spanSeconds = 600;

// Divided serials make an item last over neighbouring spans: serials 12 to 17 all give commit c2
// (serial / 6), while a process lasts 20 spans and a goal 50. Remainders make panes and projects
// come round again, so project-3 returns at serials 3, 43 and 83.
inline FocusSnapshot benchSnapshot(int serial)
{
    const int project = serial % 40;
    const QString path = QStringLiteral("/home/dev/work/project-%1").arg(project);
    FocusSnapshot s;
    s.focusSource = serial % 11 == 0 ? FocusSourceKind::codex : FocusSourceKind::tmux;
    // Only %1 is a placeholder and the first percent sign stays, so serial 9 gives %2, the form of
    // a tmux pane ID.
    s.focusIdentifier = QStringLiteral("%%1").arg(serial % 7);
    s.focusTitle = QStringLiteral("dev:%1.0").arg(serial % 7);
    s.projectPath = path;
    s.paneID = s.focusIdentifier;
    s.sessionName = QStringLiteral("dev");
    s.windowIndex = QString::number(serial % 7);
    s.paneIndex = QStringLiteral("0");
    s.currentPath = path;
    s.currentCommand = QStringLiteral("claude");
    s.recentToolNames = QStringList{QStringLiteral("Edit"), QStringLiteral("Bash"), QStringLiteral("Read")};
    s.openTodoTitles = QStringList{QStringLiteral("Write the parser tests %1").arg(serial / 400)};
    s.changedGitFiles = QStringList{QStringLiteral("src/parser.cpp"), QStringLiteral("src/parser.h")};
    QList<FocusToolActivity> tools;
    // Ten IDs are set aside per serial and three are used, so two spans never share a tool call:
    // serial 7 gives toolu_70 to toolu_72, one second apart.
    for (int i = 0; i < 3; ++i)
        tools.append({QStringLiteral("claudeCode|6f1c2a|toolu_%1").arg(serial * 10 + i),
                      Date::fromReferenceSeconds(700000000 + serial * spanSeconds + i), QStringLiteral("Edit"),
                      QStringLiteral("src/parser.cpp: replace the token loop\nand the lexer"),
                      QStringLiteral("succeeded")});
    s.toolActivities = tools;
    s.gitActivities = QList<FocusGitActivity>{
        {QStringLiteral("M|src/parser.cpp|%1").arg(serial / 3), QStringLiteral("src/parser.cpp"), QStringLiteral("M"),
         QStringLiteral("@@ -10,6 +10,9 @@\n-    next();\n+    advance();\n"), 3, 1},
        {QStringLiteral("R|src/old.h|%1").arg(serial / 5), QStringLiteral("src/old.h -> src/parser.h"),
         QStringLiteral("R"), std::nullopt, 1, 0}};
    s.commitActivities = QList<FocusCommitActivity>{
        {QStringLiteral("c%1").arg(serial / 6), QStringLiteral("Parse nested tokens, step %1").arg(serial / 6)}};
    s.processActivities = QList<FocusProcessActivity>{
        {QStringLiteral("%1|vite").arg(4000 + serial / 20), QStringLiteral("vite"),
         QStringLiteral("node node_modules/.bin/vite --port 5173")}};
    s.goalActivities = QList<FocusGoalActivity>{{QStringLiteral("goal|%1").arg(serial / 50),
                                                 Date::fromReferenceSeconds(700000000 + serial * spanSeconds),
                                                 QStringLiteral("Finish the parser"), QStringLiteral("active"),
                                                 std::nullopt, std::nullopt, std::nullopt}};
    return s;
}

// The last span starts at 759,999,400 and lasts 595 s, so this time, 760,000,000, lies five
// seconds after its end and no span is in the future.
inline Date historyEnd()
{
    return Date::fromReferenceSeconds(700000000 + historySize * spanSeconds);
}

// One store over a generated history, opened once for every benchmark. It reads, as the
// background service's does, unless `recording` makes it the application's.
struct History {
    // Members are destroyed in reverse order: the store goes before the daily store it points to,
    // and the folder holding their files goes last.
    QTemporaryDir dir;
    std::unique_ptr<DailyProjectActivityStore> daily;
    std::unique_ptr<FocusHistoryStore> store;

    explicit History(FocusHistoryStore::Recording recording = FocusHistoryStore::Recording::readsOnly)
    {
        const QString folder = dir.path();
        QList<FocusSpan> spans;
        spans.reserve(historySize);
        for (int i = 0; i < historySize; ++i) {
            const FocusSnapshot snapshot = benchSnapshot(i);
            const Date start = Date::fromReferenceSeconds(700000000 + i * spanSeconds);
            // A span stops 5 s before the next one starts, so neighbours never overlap.
            spans.append(FocusSpan{newUuidString(), start, start.addingSeconds(spanSeconds - 5), QStringLiteral("hook"),
                                   QStringLiteral("focus_changed"), snapshot, snapshot});
        }
        // The database object is a temporary that ends with this statement, before the store is
        // made over the same folder.
        FocusHistoryDatabase(folder + QStringLiteral("/focus-history.sqlite")).upsertSpans(spans);
        daily = std::make_unique<DailyProjectActivityStore>(folder + QStringLiteral("/daily-project-activity.json"));
        FocusHistoryStore::Configuration c;
        c.folderPath = folder;
        c.legacyFolderPath = folder + QStringLiteral("/legacy");
        c.recording = recording;
        c.userDefaults = UserDefaults(folder + QStringLiteral("/Quillmarsh.conf"));
        c.dailyProjectActivityStore = daily.get();
        store = std::make_unique<FocusHistoryStore>(std::move(c));
    }

    static History &shared()
    {
        // The first call pays for generating and writing the spans, so a main that calls it before
        // running the benchmarks keeps that cost out of the timings.
        static History history;
        return history;
    }

    std::unique_ptr<HistoryWindowModel> model()
    {
        HistoryWindowModel::Dependencies d;
        FocusHistoryStore *s = store.get();
        d.timelineEntries = [s](const std::optional<DateInterval> &within,
                                const std::optional<QSet<FocusSourceKind>> &sources, int limit, Date now) {
            return s->timelineEntries(std::nullopt, std::nullopt, within, sources, limit, now);
        };
        d.userDefaults = UserDefaults(dir.path() + QStringLiteral("/Quillmarsh.conf"));
        return std::make_unique<HistoryWindowModel>(std::move(d));
    }

    // A model with `count` spans of All Time loaded.
    std::unique_ptr<HistoryWindowModel> loaded(int count)
    {
        auto m = model();
        m->setSelectedDateRange(HistoryDateRangePreset::allTime);
        m->setLoadedEntryLimit(count);
        m->reload(historyEnd());
        return m;
    }
};

} // namespace qm::bench
