#pragma once

#include "history/history_action_event.h"
#include "history/history_derivations.h"
#include "history/history_export.h"
#include "history/history_filters.h"
#include "models/focus_history_retention_policy.h"
#include "models/history_project_summary.h"
#include "models/history_timeline_entry.h"
#include "platform/save_panel.h"
#include "platform/user_defaults.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace qm {

// The state behind the History window: a page of focus spans loaded from the focus
// history for a date range and a set of sources, the filters that narrow it (project,
// kind of activity, search text), the visible spans or action events grouped by day,
// the selection, and the exports with their result banner.
//
// Lives on the main thread. A reload reads the focus history; every other filter only
// rebuilds the visible lists from the loaded page. Each operation announces once, when
// it ends, the set of fields it changed; a write of an equal value announces nothing,
// except the two day-group lists, which every rebuild announces.
class HistoryWindowModel : public QObject {
    Q_OBJECT
public:
    using DateRangePreset = HistoryDateRangePreset;
    using EventFilter = HistoryEventFilter;
    using TimelineMode = HistoryTimelineMode;
    using ActionKind = HistoryActionKind;
    using ExportFormat = HistoryExportFormat;
    using DayGroup = HistoryDayGroup;
    using ActionDayGroup = HistoryActionDayGroup;

    // What a reload depends on: the window reloads whenever it changes.
    struct QueryState {
        DateRangePreset dateRange = DateRangePreset::last90Days;
        QSet<FocusSourceKind> selectedSources;
        bool operator==(const QueryState &) const = default;
    };

    enum class Field : quint32 {
        selectedDateRange = 1u << 0,
        selectedProjectID = 1u << 1,
        selectedSources = 1u << 2,
        selectedEventFilter = 1u << 3,
        retentionPolicy = 1u << 4,
        timelineMode = 1u << 5,
        searchQuery = 1u << 6,
        projectSummaries = 1u << 7,
        entries = 1u << 8,
        dayGroups = 1u << 9,
        actionEvents = 1u << 10,
        actionDayGroups = 1u << 11,
        hasMoreEntries = 1u << 12,
        actionEventsWereLimited = 1u << 13,
        selectedEntryID = 1u << 14,
        selectedActionID = 1u << 15,
        exportMessage = 1u << 16,
        exportError = 1u << 17,
        loadedEntryLimit = 1u << 18,
    };
    Q_DECLARE_FLAGS(Fields, Field)
    Q_FLAG(Fields)

    static constexpr int pageSize = 500;
    static constexpr int actionEventCap = 1200;
    static inline const QString nothingToExportMessage =
        QStringLiteral("There is nothing to export for the current view.");

    // The focus history's timeline query: spans overlapping `within` (no bound when
    // absent) of the given sources (all when absent), at most `limit`, newest first.
    using TimelineQuery = std::function<QList<HistoryTimelineEntry>(
        const std::optional<DateInterval> &within, const std::optional<QSet<FocusSourceKind>> &sources, int limit,
        Date now)>;

    struct Dependencies {
        TimelineQuery timelineEntries; // the process's focus history when empty
        std::optional<UserDefaults> userDefaults;          // the standard ones when absent
        SavePanel *savePanel = nullptr;                     // not owned; none: exports ask nowhere
        std::function<Date()> clock;                        // Date::now when empty
        std::chrono::milliseconds bannerDismissDelay{3000};
    };

    explicit HistoryWindowModel(QObject *parent = nullptr);
    explicit HistoryWindowModel(Dependencies dependencies, QObject *parent = nullptr);
    ~HistoryWindowModel() override;

    // tmux, Claude Desktop and Codex: the sources offered as filters and selected at start.
    static const QList<FocusSourceKind> &visibleSourceFilters();

    // --- State ---
    DateRangePreset selectedDateRange() const { return m_selectedDateRange; }
    const std::optional<QString> &selectedProjectID() const { return m_selectedProjectID; }
    const QSet<FocusSourceKind> &selectedSources() const { return m_selectedSources; }
    EventFilter selectedEventFilter() const { return m_selectedEventFilter; }
    FocusHistoryRetentionPolicy retentionPolicy() const { return m_retentionPolicy; }
    TimelineMode timelineMode() const { return m_timelineMode; }
    const QString &searchQuery() const { return m_searchQuery; }
    const QList<HistoryProjectSummary> &projectSummaries() const { return m_projectSummaries; }
    const QList<HistoryTimelineEntry> &entries() const { return m_entries; }
    const QList<DayGroup> &dayGroups() const { return m_dayGroups; }
    const QList<HistoryActionEvent> &actionEvents() const { return m_actionEvents; }
    const QList<ActionDayGroup> &actionDayGroups() const { return m_actionDayGroups; }
    bool hasMoreEntries() const { return m_hasMoreEntries; }
    bool actionEventsWereLimited() const { return m_actionEventsWereLimited; }
    const std::optional<QString> &selectedEntryID() const { return m_selectedEntryID; }
    const std::optional<QString> &selectedActionID() const { return m_selectedActionID; }
    const std::optional<QString> &exportMessage() const { return m_exportMessage; }
    const std::optional<QString> &exportError() const { return m_exportError; }
    const QList<HistoryTimelineEntry> &loadedEntries() const { return m_loadedEntries; }
    int loadedEntryLimit() const { return m_loadedEntryLimit; }
    QueryState queryState() const { return {m_selectedDateRange, m_selectedSources}; }

    // --- Filters (a changed range or source set calls for a reload by the window) ---
    // A different range also sets the page back to 500 spans.
    void setSelectedDateRange(DateRangePreset range);
    // Every write rebuilds, also of the current value.
    void setSelectedProjectID(const std::optional<QString> &projectID);
    void setSelectedEventFilter(EventFilter filter);
    // A different value rebuilds; the same value changes nothing.
    void setTimelineMode(TimelineMode mode);
    void setSearchQuery(const QString &query);
    // Adds or removes a source and sets the page back to 500; the only selected source stays.
    void toggleSource(FocusSourceKind source);

    // --- Loading ---
    // Loads a page of spans of the range and sources from the focus history, clears the
    // export banner, and rebuilds.
    void reload(Date now);
    // Reads the retention policy again, as a reload does, and nothing else: for a policy
    // stored anew while the window is open.
    void refreshRetentionPolicy();
    // "Load More": 500 spans more, then a reload.
    void loadMore(Date now);
    void setLoadedEntryLimit(int limit);

    // --- Selection ---
    void setSelectedEntryID(const std::optional<QString> &id);
    void setSelectedActionID(const std::optional<QString> &id);
    // Steps through the rows in display order; with no selection a negative step selects
    // the last row and any other the first; stepping past either end does nothing.
    void moveFocusSelection(int step);
    // The same over the action rows; also selects the action's span.
    void moveActionSelection(int step);
    QList<QString> orderedEntryIDs() const;
    QList<QString> orderedActionIDs() const;
    std::optional<HistoryTimelineEntry> selectedEntry() const;
    std::optional<HistoryActionEvent> selectedAction() const;

    // --- Derived ---
    std::optional<HistoryProjectSummary> selectedProjectSummary() const;
    bool isProjectScoped() const { return selectedProjectSummary().has_value(); }
    // Seconds focused over the visible spans, open ones up to `now`.
    double totalFocusedTime(Date now) const;
    QString retentionLine() const;
    QString headerCountLine() const;
    std::optional<QString> resultLimitLine() const;

    // --- Export ---
    // Exports the visible spans or actions, or the selected one; asks the save panel for
    // a path, writes on a worker, and shows the outcome in the banner for 3 seconds.
    void exportFilteredTimeline(ExportFormat format);
    void exportSelectedEntry(ExportFormat format);
    // The filters an export describes.
    HistoryExportFilters exportFilters() const;
    // Whether a shown banner is still waiting for its dismissal.
    bool isBannerDismissalPending() const { return m_bannerDismissTimer.isActive(); }

signals:
    void changed(qm::HistoryWindowModel::Fields fields);

private:
    class Batch;
    friend class Batch;

    template <typename T>
    void assign(T &slot, T value, Field field)
    {
        if (slot == value)
            return;
        slot = std::move(value);
        m_pendingFields |= field;
    }

    void rebuildVisibleEntries();
    void reconcileSelection();
    void applyActionSelection(const std::optional<QString> &id);
    void resetPageSize();
    template <typename Item>
    void exportItems(ExportFormat format, QList<Item> items, const QString &title);
    void finishExport(const std::optional<QString> &error, qsizetype count, bool actions, const QString &path);
    void showExportOutcome(std::optional<QString> message, std::optional<QString> error);
    Date currentTime() const;

    Dependencies m_dependencies;
    Fields m_pendingFields;
    int m_batchDepth = 0;
    QTimer m_bannerDismissTimer;

    DateRangePreset m_selectedDateRange = DateRangePreset::last90Days;
    std::optional<QString> m_selectedProjectID;
    QSet<FocusSourceKind> m_selectedSources;
    EventFilter m_selectedEventFilter = EventFilter::all;
    FocusHistoryRetentionPolicy m_retentionPolicy = FocusHistoryRetentionPolicy::forever;
    TimelineMode m_timelineMode = TimelineMode::focus;
    QString m_searchQuery;
    QList<HistoryProjectSummary> m_projectSummaries;
    QList<HistoryTimelineEntry> m_entries;
    QList<DayGroup> m_dayGroups;
    QList<HistoryActionEvent> m_actionEvents;
    QList<ActionDayGroup> m_actionDayGroups;
    bool m_hasMoreEntries = false;
    bool m_actionEventsWereLimited = false;
    std::optional<QString> m_selectedEntryID;
    std::optional<QString> m_selectedActionID;
    std::optional<QString> m_exportMessage;
    std::optional<QString> m_exportError;
    QList<HistoryTimelineEntry> m_loadedEntries;
    int m_loadedEntryLimit = pageSize;

    // Every action event of the loaded page in timeline order, each with the position of
    // its span: built at the first rebuild in the action mode after a reload, so that a
    // keystroke filters a list instead of deriving and sorting it again.
    struct LoadedActions {
        QList<HistoryActionEvent> events;
        QList<qsizetype> entryIndex;
    };
    std::optional<LoadedActions> m_loadedActions;
    const LoadedActions &loadedActions();
};

} // namespace qm

Q_DECLARE_OPERATORS_FOR_FLAGS(qm::HistoryWindowModel::Fields)
