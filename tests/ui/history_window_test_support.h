#pragma once

#include "history/history_window_test_support.h"
#include "support/event_loop_wait.h"
#include "theme_test_support.h"

#include "history/history_window_model.h"
#include "platform/save_panel.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace qm::test {

// The focus history as a list held by the test (newest first), answered the way the
// store answers: by sources, interval and limit. Counts the queries.
struct FakeHistory {
    QList<HistoryTimelineEntry> entries;
    int queries = 0;

    HistoryWindowModel::TimelineQuery query()
    {
        return [this](const std::optional<DateInterval> &within, const std::optional<QSet<FocusSourceKind>> &sources,
                      int limit, Date now) {
            ++queries;
            QList<HistoryTimelineEntry> result;
            for (const HistoryTimelineEntry &e : entries) {
                if (int(result.size()) >= limit)
                    break;
                if (sources && !sources->contains(e.focusSource))
                    continue;
                if (within && !(e.startedAt < within->end && !(e.endedAt.value_or(now) < within->start)))
                    continue;
                result.append(e);
            }
            return result;
        };
    }
};

// A save panel that answers with a fixed path (nothing: cancelled) and records the asks.
struct FakeSavePanel : SavePanel {
    std::optional<QString> answer;
    QStringList suggestedNames;
    std::optional<QString> chooseSaveLocation(const QString &suggestedName, FileType) override
    {
        suggestedNames.append(suggestedName);
        return answer;
    }
};

// A day of work in three projects through every source, ending at `now`: spans with
// commits, renamed and modified files, tool calls with two-line details, todos, goals,
// processes, and one span still open.
QList<HistoryTimelineEntry> sampleHistory(Date now);

// A span `minutesAgo` before `now`, `minutes` long (open when 0), in project `path`.
HistoryTimelineEntry sampleSpan(int serial, Date now, double minutesAgo, double minutes, const QString &path,
                                FocusSourceKind source = FocusSourceKind::tmux);

// Writes `widget`'s grab to <build>/tests/grabs/<name>.png and returns the path.
QString saveGrab(QWidget *widget, const QString &name);

// The colour at the centre of `rect` of the widget's grab.
QColor grabbedColor(QWidget *widget, QPoint at);

// Time zone UTC, locale en_US, a theme manager of its own (light unless told), a fake
// history and save panel, and a clock fixed at `now`.
class HistoryUiTest : public ::testing::Test {
protected:
    HistoryUiTest();
    ~HistoryUiTest() override;

    HistoryWindowModel::Dependencies modelDependencies();
    ThemeManager &theme() { return *m_theme; }

    const Date now = Date::fromReferenceSeconds(763300800); // Mon 10 Mar 2025 12:00 UTC
    FakeHistory history;
    FakeSavePanel savePanel;

private:
    ScopedTimeZone m_zone{"UTC"};
    ScopedLocale m_locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    std::unique_ptr<ThemeManager> m_theme;
};

} // namespace qm::test
