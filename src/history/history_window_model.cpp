/*
 * Turns the focus history into the lists, selection and exports of a window. Data flows one way: a
 * reload replaces the loaded page and the project summaries, then a rebuild filters that page into
 * the visible spans or actions, groups them by day and repairs the selection. Changes go through
 * assign, which records the fields that really changed, and an enclosing Batch emits them
 * together, so a method that assigns must run under one. Exports copy the visible items and the
 * filters, encode and write them on a worker thread, and return to the model's thread to set the
 * banner.
 */
#include "history/history_window_model.h"

#include "base/sidebar_display_texts.h"
#include "history/focus_history_store.h"
#include "history/history_presentation.h"
#include "history/history_project_keys.h"
#include "writable/writable_files.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>

namespace qm {

// Collects the fields an operation changes and announces them once when the outermost
// operation ends, so no observer sees a half-done rebuild or re-enters one.
class HistoryWindowModel::Batch {
public:
    explicit Batch(HistoryWindowModel &model) : m_model(model) { ++m_model.m_batchDepth; }
    ~Batch()
    {
        // Nested batches, such as those of loadMore, reload and refreshRetentionPolicy, only count
        // down here; the outermost one goes on to emit.
        if (--m_model.m_batchDepth > 0 || !m_model.m_pendingFields)
            return;
        const Fields fields = m_model.m_pendingFields;
        // Cleared before the signal, with the depth already at zero: a slot that calls a setter
        // then opens a batch of its own and announces only its own fields.
        m_model.m_pendingFields = {};
        emit m_model.changed(fields);
    }
    // A copy would count the depth down twice for one count up.
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

private:
    HistoryWindowModel &m_model;
};

namespace {

bool belongsToProject(const HistoryTimelineEntry &entry, const HistoryProjectSummary &summary,
                      const HistoryProjectKeys &keys)
{
    // A span without an id is counted in the summary of its path's project, so it is
    // listed there too.
    const std::optional<QString> projectID = keys.projectID(entry);
    if (projectID && summary.projectID && *projectID == *summary.projectID)
        return true;
    if (entry.projectPath && summary.projectPath && *entry.projectPath == *summary.projectPath)
        return true;
    // A span with neither an id nor a path can match only here, by the name "Unknown Project".
    return historyProjectName(entry.projectPath) == summary.projectName;
}

// The position `step` rows away from the selected one in `ids`; with no (visible)
// selection the last row for a negative step, else the first; nothing past either end.
std::optional<QString> steppedID(const QList<QString> &ids, const std::optional<QString> &selected, int step)
{
    if (ids.isEmpty())
        return std::nullopt;
    // indexOf gives -1 for an id that is no longer listed, so a hidden selection is treated like
    // none.
    const qsizetype at = selected ? ids.indexOf(*selected) : -1;
    if (at < 0)
        return step < 0 ? ids.last() : ids.first();
    const qsizetype target = at + step;
    // With three rows and index 2 selected, a step of 1 gives 3, which equals the size, so there
    // is no target and the callers keep the selection.
    if (target < 0 || target >= ids.size())
        return std::nullopt;
    return ids[target];
}

} // namespace

HistoryWindowModel::HistoryWindowModel(QObject *parent) : HistoryWindowModel(Dependencies{}, parent) {}

HistoryWindowModel::HistoryWindowModel(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{
    const QList<FocusSourceKind> &visible = visibleSourceFilters();
    // The set starts with three sources and toggleSource refuses to remove the last, so it does
    // not become empty later.
    m_selectedSources = QSet<FocusSourceKind>(visible.begin(), visible.end());
    m_bannerDismissTimer.setSingleShot(true);
    m_bannerDismissTimer.setInterval(m_dependencies.bannerDismissDelay);
    // The dismissal clears both texts through the same path as an export outcome, so observers are
    // told of it. With the model as context, the connection ends when the model does.
    connect(&m_bannerDismissTimer, &QTimer::timeout, this, [this] { showExportOutcome(std::nullopt, std::nullopt); });
}

HistoryWindowModel::~HistoryWindowModel() = default;

const QList<FocusSourceKind> &HistoryWindowModel::visibleSourceFilters()
{
    static const QList<FocusSourceKind> sources{FocusSourceKind::tmux, FocusSourceKind::claudeDesktop,
                                                FocusSourceKind::codex};
    return sources;
}

Date HistoryWindowModel::currentTime() const
{
    return m_dependencies.clock ? m_dependencies.clock() : Date::now();
}

// --- Filters ---

void HistoryWindowModel::setSelectedDateRange(DateRangePreset range)
{
    Batch batch(*this);
    if (range == m_selectedDateRange)
        return;
    assign(m_selectedDateRange, range, Field::selectedDateRange);
    // Only the limit changes here. The visible lists still show the old range until the window
    // calls reload.
    resetPageSize();
}

void HistoryWindowModel::setSelectedProjectID(const std::optional<QString> &projectID)
{
    Batch batch(*this);
    // An id that no summary carries filters nothing, because selectedProjectSummary then finds no
    // project; the next reload drops such an id.
    assign(m_selectedProjectID, projectID, Field::selectedProjectID);
    rebuildVisibleEntries();
}

void HistoryWindowModel::setSelectedEventFilter(EventFilter filter)
{
    Batch batch(*this);
    assign(m_selectedEventFilter, filter, Field::selectedEventFilter);
    rebuildVisibleEntries();
}

void HistoryWindowModel::setTimelineMode(TimelineMode mode)
{
    Batch batch(*this);
    if (mode == m_timelineMode)
        return;
    assign(m_timelineMode, mode, Field::timelineMode);
    rebuildVisibleEntries();
}

void HistoryWindowModel::setSearchQuery(const QString &query)
{
    Batch batch(*this);
    if (query == m_searchQuery)
        return;
    assign(m_searchQuery, query, Field::searchQuery);
    rebuildVisibleEntries();
}

void HistoryWindowModel::toggleSource(FocusSourceKind source)
{
    Batch batch(*this);
    const bool selected = m_selectedSources.contains(source);
    // reload passes an empty set as "no source filter", so removing the last source would show
    // more spans instead of none.
    if (selected && m_selectedSources.size() == 1)
        return;
    resetPageSize();
    // Changed on a copy because assign compares the new value with the stored one; a set edited in
    // place would look equal and go unannounced.
    QSet<FocusSourceKind> sources = m_selectedSources;
    if (selected)
        sources.remove(source);
    else
        sources.insert(source);
    assign(m_selectedSources, std::move(sources), Field::selectedSources);
}

void HistoryWindowModel::resetPageSize()
{
    assign(m_loadedEntryLimit, int(pageSize), Field::loadedEntryLimit);
}

// --- Loading ---

void HistoryWindowModel::reload(Date now)
{
    Batch batch(*this);
    // The texts are cleared right below, so nothing is left to dismiss and
    // isBannerDismissalPending has to say so.
    m_bannerDismissTimer.stop();
    // An explicitly typed empty optional is needed: assign deduces its type from both arguments,
    // and std::nullopt would not match.
    assign(m_exportMessage, std::optional<QString>(), Field::exportMessage);
    assign(m_exportError, std::optional<QString>(), Field::exportError);

    const std::optional<DateInterval> within = interval(m_selectedDateRange, now);
    const std::optional<QSet<FocusSourceKind>> sources =
        m_selectedSources.isEmpty() ? std::nullopt : std::optional(m_selectedSources);
    refreshRetentionPolicy();

    // One span more than the page tells whether there are more.
    QList<HistoryTimelineEntry> loaded =
        m_dependencies.timelineEntries
            ? m_dependencies.timelineEntries(within, sources, m_loadedEntryLimit + 1, now)
            : FocusHistoryStore::shared().timelineEntries(std::nullopt, std::nullopt, within, sources,
                                                          m_loadedEntryLimit + 1, now);
    // With a limit of 500 the query asks for 501 spans. If 501 come back, the flag is set and the
    // last one is cut off; if exactly 500 come back, there are no more.
    assign(m_hasMoreEntries, loaded.size() > m_loadedEntryLimit, Field::hasMoreEntries);
    if (loaded.size() > m_loadedEntryLimit)
        loaded.resize(m_loadedEntryLimit);
    m_loadedEntries = std::move(loaded);
    // The cached actions hold positions in the page that was just replaced, so they must go before
    // the rebuild reads them.
    m_loadedActions.reset();
    // Derived from the whole page and not from the filtered spans, so selecting a project does not
    // shorten the list of projects.
    assign(m_projectSummaries, HistoryDerivations::projectSummaries(m_loadedEntries, now), Field::projectSummaries);

    // Has to follow the new summaries and precede the rebuild: a selected project without spans in
    // the new page is deselected, and the rebuild then runs unfiltered by project.
    if (m_selectedProjectID && !selectedProjectSummary())
        assign(m_selectedProjectID, std::optional<QString>(), Field::selectedProjectID);
    rebuildVisibleEntries();
}

void HistoryWindowModel::refreshRetentionPolicy()
{
    Batch batch(*this);
    const UserDefaults defaults = m_dependencies.userDefaults.value_or(UserDefaults::standard());
    assign(m_retentionPolicy, FocusHistoryStore::loadRetentionPolicy(defaults), Field::retentionPolicy);
}

void HistoryWindowModel::loadMore(Date now)
{
    Batch batch(*this);
    // Going from 500 to 1,000 queries the whole larger page again instead of appending to the old
    // one. The outer batch makes the new limit and the reload one announcement.
    setLoadedEntryLimit(m_loadedEntryLimit + pageSize);
    reload(now);
}

void HistoryWindowModel::setLoadedEntryLimit(int limit)
{
    Batch batch(*this);
    assign(m_loadedEntryLimit, limit, Field::loadedEntryLimit);
}

void HistoryWindowModel::rebuildVisibleEntries()
{
    // This method opens no batch itself; its callers hold one, which also lets a setter announce
    // its filter together with the rebuilt lists.
    const QString query = m_searchQuery.trimmed();
    const std::optional<HistoryProjectSummary> project = selectedProjectSummary();
    // Only project matching needs the path map, so without a selected project it is built from an
    // empty list and costs nothing while typing a search.
    const HistoryProjectKeys projectKeys(project ? m_loadedEntries : QList<HistoryTimelineEntry>());

    // The project and event filters hold in both modes; the search narrows the spans in
    // the focus mode and the actions in the action mode.
    QList<HistoryTimelineEntry> matched;
    // Indexed by position in the loaded page, just like LoadedActions::entryIndex, so the action
    // branch finds out whether an action's span passed without comparing ids.
    QList<bool> entryMatched(m_loadedEntries.size(), false);
    matched.reserve(m_loadedEntries.size());
    for (qsizetype i = 0; i < m_loadedEntries.size(); ++i) {
        const HistoryTimelineEntry &entry = m_loadedEntries[i];
        if ((!project || belongsToProject(entry, *project, projectKeys)) && keepsEntry(m_selectedEventFilter, entry)) {
            entryMatched[i] = true;
            matched.append(entry);
        }
    }

    if (m_timelineMode == TimelineMode::focus) {
        if (!query.isEmpty()) {
            matched.removeIf([&query](const HistoryTimelineEntry &e) {
                return !HistoryDerivations::entryMatchesSearch(e, query);
            });
        }
        // The groups are made before the next line moves the spans out of the local list; the same
        // order matters in the action branch.
        m_dayGroups = HistoryDerivations::dayGroups(matched);
        assign(m_entries, std::move(matched), Field::entries);
        // Emptying the actions in the focus mode also makes reconcileSelection clear the selected
        // action.
        assign(m_actionEvents, QList<HistoryActionEvent>(), Field::actionEvents);
        assign(m_actionEventsWereLimited, false, Field::actionEventsWereLimited);
        m_actionDayGroups.clear();
    } else {
        // The loaded page's events are in timeline order already, so the first 1,200
        // that pass are the newest, and one more tells that some were cut.
        const LoadedActions &all = loadedActions();
        QList<HistoryActionEvent> events;
        bool limited = false;
        for (qsizetype k = 0; k < all.events.size(); ++k) {
            const HistoryActionEvent &event = all.events[k];
            // Both levels are checked, because a span that passes the event filter may also hold
            // actions of other kinds.
            if (!entryMatched[all.entryIndex[k]] || !matches(m_selectedEventFilter, event.kind))
                continue;
            if (!query.isEmpty() && !HistoryDerivations::actionMatchesSearch(event, query))
                continue;
            // Tested after the filters and before the append: exactly 1,200 matches leave the flag
            // false, and only match 1,201 sets it and ends the loop.
            if (events.size() == actionEventCap) {
                limited = true;
                break;
            }
            events.append(event);
        }
        assign(m_actionEventsWereLimited, limited, Field::actionEventsWereLimited);
        m_dayGroups = HistoryDerivations::dayGroups(matched);
        m_actionDayGroups = HistoryDerivations::actionDayGroups(events);
        assign(m_entries, std::move(matched), Field::entries);
        assign(m_actionEvents, std::move(events), Field::actionEvents);
    }
    // The group records have no equality: every rebuild announces them.
    m_pendingFields |= Field::dayGroups;
    m_pendingFields |= Field::actionDayGroups;
    // Runs last, when both lists are in their final state, and before the caller's batch ends, so
    // observers get the lists and a fitting selection at once.
    reconcileSelection();
}

const HistoryWindowModel::LoadedActions &HistoryWindowModel::loadedActions()
{
    if (m_loadedActions)
        return *m_loadedActions;
    // The same order as deriving the events of any subset of the page and sorting them:
    // a stable sort keeps each subset's events in the order of the whole.
    std::vector<std::pair<HistoryActionEvent, qsizetype>> pairs;
    for (qsizetype i = 0; i < m_loadedEntries.size(); ++i) {
        // Each action is paired with its span's position before sorting, since the sort mixes the
        // actions of different spans.
        for (HistoryActionEvent &event : HistoryDerivations::actionEvents(m_loadedEntries[i]))
            pairs.emplace_back(std::move(event), i);
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
        return HistoryDerivations::actionEventPrecedes(a.first, b.first);
    });
    LoadedActions all;
    all.events.reserve(qsizetype(pairs.size()));
    all.entryIndex.reserve(qsizetype(pairs.size()));
    for (auto &[event, index] : pairs) {
        all.events.append(std::move(event));
        all.entryIndex.append(index);
    }
    m_loadedActions = std::move(all);
    // The reference points into the cache, so it must not be held across a reload, which resets
    // it.
    return *m_loadedActions;
}

void HistoryWindowModel::reconcileSelection()
{
    auto hasEntry = [this](const QString &id) {
        return std::any_of(m_entries.begin(), m_entries.end(), [&id](const auto &e) { return e.id == id; });
    };
    // A selection that is still listed is kept, any other moves to the first row, and an empty
    // list clears it.
    if (!m_selectedEntryID || !hasEntry(*m_selectedEntryID))
        assign(m_selectedEntryID, m_entries.isEmpty() ? std::nullopt : std::optional(m_entries.first().id),
               Field::selectedEntryID);

    auto hasAction = [this](const QString &id) {
        return std::any_of(m_actionEvents.begin(), m_actionEvents.end(), [&id](const auto &e) { return e.id == id; });
    };
    if (!m_selectedActionID || !hasAction(*m_selectedActionID))
        assign(m_selectedActionID,
               m_actionEvents.isEmpty() ? std::nullopt : std::optional(m_actionEvents.first().id),
               Field::selectedActionID);
}

// --- Selection ---

void HistoryWindowModel::setSelectedEntryID(const std::optional<QString> &id)
{
    Batch batch(*this);
    // The id is stored without a check. For one that is not visible selectedEntry returns nothing,
    // and the next rebuild replaces it.
    assign(m_selectedEntryID, id, Field::selectedEntryID);
}

void HistoryWindowModel::setSelectedActionID(const std::optional<QString> &id)
{
    Batch batch(*this);
    // Leaves the selected span as it is; only moveActionSelection takes the span along.
    assign(m_selectedActionID, id, Field::selectedActionID);
}

void HistoryWindowModel::moveFocusSelection(int step)
{
    Batch batch(*this);
    if (const auto id = steppedID(orderedEntryIDs(), m_selectedEntryID, step))
        assign(m_selectedEntryID, id, Field::selectedEntryID);
}

void HistoryWindowModel::moveActionSelection(int step)
{
    Batch batch(*this);
    if (const auto id = steppedID(orderedActionIDs(), m_selectedActionID, step))
        applyActionSelection(id);
}

void HistoryWindowModel::applyActionSelection(const std::optional<QString> &id)
{
    assign(m_selectedActionID, id, Field::selectedActionID);
    if (!id)
        return;
    // The const view keeps the loop from detaching a list that shares its data with a copy. If the
    // id is not found, the span selection stays.
    for (const HistoryActionEvent &event : std::as_const(m_actionEvents)) {
        if (event.id == *id) {
            assign(m_selectedEntryID, std::optional(event.parentEntryID), Field::selectedEntryID);
            return;
        }
    }
}

QList<QString> HistoryWindowModel::orderedEntryIDs() const
{
    QList<QString> ids;
    ids.reserve(m_entries.size());
    // Read from the groups and not from m_entries, because the groups define the order in which
    // rows are stepped through.
    for (const DayGroup &group : m_dayGroups) {
        for (const HistoryTimelineEntry &entry : group.entries)
            ids.append(entry.id);
    }
    return ids;
}

QList<QString> HistoryWindowModel::orderedActionIDs() const
{
    QList<QString> ids;
    ids.reserve(m_actionEvents.size());
    for (const ActionDayGroup &group : m_actionDayGroups) {
        for (const HistoryActionEvent &event : group.events)
            ids.append(event.id);
    }
    return ids;
}

std::optional<HistoryTimelineEntry> HistoryWindowModel::selectedEntry() const
{
    if (!m_selectedEntryID)
        return std::nullopt;
    // Searches the visible spans only and returns a copy, which stays valid when a rebuild
    // replaces the list.
    for (const HistoryTimelineEntry &entry : m_entries) {
        if (entry.id == *m_selectedEntryID)
            return entry;
    }
    return std::nullopt;
}

std::optional<HistoryActionEvent> HistoryWindowModel::selectedAction() const
{
    if (!m_selectedActionID)
        return std::nullopt;
    for (const HistoryActionEvent &event : m_actionEvents) {
        if (event.id == *m_selectedActionID)
            return event;
    }
    return std::nullopt;
}

// --- Derived ---

std::optional<HistoryProjectSummary> HistoryWindowModel::selectedProjectSummary() const
{
    if (!m_selectedProjectID)
        return std::nullopt;
    // Looked up anew on each call, so the result follows the summaries of the latest reload and no
    // second copy has to be kept in step.
    for (const HistoryProjectSummary &summary : m_projectSummaries) {
        if (summary.id() == *m_selectedProjectID)
            return summary;
    }
    return std::nullopt;
}

double HistoryWindowModel::totalFocusedTime(Date now) const
{
    double total = 0;
    // In the action mode the search does not narrow m_entries, so the total then covers the spans
    // that pass the project and event filters.
    for (const HistoryTimelineEntry &entry : m_entries)
        total += focusedSeconds(entry, now);
    return total;
}

QString HistoryWindowModel::retentionLine() const
{
    return QStringLiteral("Retention ") + displayTitle(m_retentionPolicy);
}

QString HistoryWindowModel::headerCountLine() const
{
    if (m_timelineMode == TimelineMode::focus)
        return countedNoun(m_entries.size(), QStringLiteral("focus span"));
    return countedNoun(m_actionEvents.size(), QStringLiteral("action"));
}

std::optional<QString> HistoryWindowModel::resultLimitLine() const
{
    // A cut page takes precedence over cut actions in both modes, so one line is shown at most.
    // Its number is the size of the loaded page: with 500 spans loaded and 20 visible it still
    // says 500.
    if (m_hasMoreEntries)
        return QStringLiteral("Showing %1 most recent focus spans.").arg(m_loadedEntries.size());
    if (m_timelineMode == TimelineMode::actions && m_actionEventsWereLimited)
        return QStringLiteral("Showing %1 most recent actions in this loaded range.").arg(m_actionEvents.size());
    return std::nullopt;
}

// --- Export ---

HistoryExportFilters HistoryWindowModel::exportFilters() const
{
    HistoryExportFilters filters;
    filters.dateRange = m_selectedDateRange;
    filters.eventFilter = m_selectedEventFilter;
    filters.sources = m_selectedSources;
    if (const auto project = selectedProjectSummary()) {
        filters.projectName = project->projectName;
        filters.projectPath = project->projectPath;
    }
    return filters;
}

void HistoryWindowModel::exportFilteredTimeline(ExportFormat format)
{
    // The project name, or the fallback that tells the two modes apart, serves as the title for
    // the suggested file name.
    const auto project = selectedProjectSummary();
    if (m_timelineMode == TimelineMode::actions)
        exportItems(format, m_actionEvents, project ? project->projectName : QStringLiteral("history-actions"));
    else
        exportItems(format, m_entries, project ? project->projectName : QStringLiteral("history"));
}

void HistoryWindowModel::exportSelectedEntry(ExportFormat format)
{
    // With nothing selected this does nothing at all; the "nothing to export" banner belongs to an
    // empty list, which a one-item export cannot be.
    if (m_timelineMode == TimelineMode::actions) {
        if (const auto action = selectedAction())
            exportItems(format, QList<HistoryActionEvent>{*action}, action->projectName);
    } else if (const auto entry = selectedEntry()) {
        exportItems(format, QList<HistoryTimelineEntry>{*entry}, historyProjectName(entry->projectPath));
    }
}

// The template can stay out of the header because its calls are all in this file; a call from
// another source file would not link.
template <typename Item>
void HistoryWindowModel::exportItems(ExportFormat format, QList<Item> items, const QString &title)
{
    if (items.isEmpty()) {
        showExportOutcome(std::nullopt, nothingToExportMessage);
        return;
    }
    if (!m_dependencies.savePanel)
        return;
    // The list (taken by value) and the filters are those shown when the export was
    // asked for: a reload may replace both while the save dialog is open.
    HistoryExportFilters filters = exportFilters();
    // One time serves both the suggested name and the contents, so a dialog left open past
    // midnight cannot make them differ.
    const Date now = currentTime();
    const QLocale locale;
    const auto path = m_dependencies.savePanel->chooseSaveLocation(
        suggestedFilename(title, format, now, locale),
        format == ExportFormat::markdown ? SavePanel::FileType::plainText : SavePanel::FileType::json);
    // Without a chosen path the export ends here and the banner stays as it was.
    if (!path)
        return;

    // Encoding and writing a large export take a while: a worker does both from copies,
    // and the outcome comes back here.
    constexpr bool actions = std::is_same_v<Item, HistoryActionEvent>;
    // Counted before the lambda below moves the items away.
    const qsizetype count = items.size();
    // Captures values and not the model, so the worker reads no state that the main thread may
    // change, and it can outlive the model.
    auto work = [items = std::move(items), format, filters = std::move(filters), now, locale,
                 path = *path]() -> std::optional<QString> {
        const HistoryExportData data = exportData(items, format, filters, now, locale);
        if (data.error)
            return data.error;
        // No value means success here as well; finishExport takes any text as a failure.
        return writeFileAtomically(path, data.bytes);
    };
    // Owned by the model, so if the model is destroyed first, the watcher goes with it and the
    // callback does not run.
    auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
    connect(watcher, &QFutureWatcher<std::optional<QString>>::finished, this,
            [this, watcher, count, path = *path] {
                // The watcher is still emitting its signal, so it cannot be deleted on the spot.
                // The deferred deletion waits for the event loop, which leaves the result readable
                // on the next line.
                watcher->deleteLater();
                finishExport(watcher->result(), count, actions, path);
            });
    // Set only after the connection is made, so that a quickly finished export cannot signal
    // before anyone listens.
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

void HistoryWindowModel::finishExport(const std::optional<QString> &error, qsizetype count, bool actions,
                                      const QString &path)
{
    if (error) {
        showExportOutcome(std::nullopt, QStringLiteral("Export failed: ") + *error);
        return;
    }
    // The banner names the file without its folder.
    showExportOutcome(QStringLiteral("Exported ") + countedNoun(count, actions ? QStringLiteral("action") : QStringLiteral("focus span")) +
                          QStringLiteral(" to ") + QFileInfo(path).fileName() + u'.',
                      std::nullopt);
}

// Sets one banner text and clears the other; a text restarts the 3-second dismissal.
void HistoryWindowModel::showExportOutcome(std::optional<QString> message, std::optional<QString> error)
{
    Batch batch(*this);
    const bool shown = message || error;
    assign(m_exportMessage, std::move(message), Field::exportMessage);
    assign(m_exportError, std::move(error), Field::exportError);
    // Starting a running timer begins its interval again, so a new banner gets its full time. When
    // both texts are absent, as in the timer's own callback, it is not started.
    if (shown)
        m_bannerDismissTimer.start();
}

} // namespace qm
