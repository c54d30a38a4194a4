/*
 * Derives action events, search matches, day groups and project totals from the history's spans. A
 * span is first broken into events by one builder that stamps the span's shared fields on each of
 * them; the list overload then filters, sorts and cuts those events. Grouping by day collects
 * records in a map whose keys run from the newest day to the oldest, and project totals are
 * gathered in one pass and sorted at the end. Nothing is kept between calls, so a changed span
 * list needs its results derived again.
 */
#include "history/history_derivations.h"

#include "history/history_presentation.h"
#include "history/history_project_keys.h"
#include "base/local_calendar.h"
#include "base/locale_text_query.h"
#include "base/localized_compare.h"

#include <map>

namespace qm::HistoryDerivations {

namespace {

// The earliest date the history's records use for "no time known" (1 January of year
// 1, UTC); a goal at or before it has no time of its own.
constexpr Date distantPast = Date::fromReferenceSeconds(-63114076800.0);

// Each word's first letter upper-case, the rest lower-case ("in progress" -> "In Progress").
QString capitalizedWords(const QString &text)
{
    // Lower-casing the whole text first also tames input in capitals. Only white space starts a
    // new word: "IN PROGRESS" becomes "In Progress", but "in-progress" becomes "In-progress".
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return result;
}

// The fields every event of one span shares.
class EventBuilder {
public:
    // The project name, source line and focus line are worked out once here and copied into each
    // event. The entry itself is held by reference, so it must outlive the builder.
    explicit EventBuilder(const HistoryTimelineEntry &entry)
        : m_entry(entry), m_projectName(historyProjectName(entry.projectPath)), m_sourceLine(sourceLine(entry)),
          m_focusLine(focusDescriptionLine(entry))
    {
    }

    const std::optional<QString> &focusLine() const { return m_focusLine; }

    // The id joins prefix, span id and key, so the prefix keeps items of different lists apart
    // even if their keys are equal. Without an exact time the event takes the span's start and is
    // marked as not exact, which lets it still be sorted and grouped by day. The texts that differ
    // by kind are left for the caller to fill in.
    HistoryActionEvent make(const char *prefix, const QString &key, HistoryActionKind kind,
                            std::optional<Date> exactTime) const
    {
        HistoryActionEvent e;
        e.id = QLatin1String(prefix) + u'|' + m_entry.id + u'|' + key;
        e.parentEntryID = m_entry.id;
        e.projectName = m_projectName;
        e.projectPath = m_entry.projectPath;
        e.timestamp = exactTime.value_or(m_entry.startedAt);
        e.hasExactTimestamp = exactTime.has_value();
        e.kind = kind;
        e.sourceLine = m_sourceLine;
        e.focusContextLine = m_focusLine;
        return e;
    }

private:
    const HistoryTimelineEntry &m_entry;
    QString m_projectName;
    QString m_sourceLine;
    std::optional<QString> m_focusLine;
};

void appendProcessEvents(QList<HistoryActionEvent> &events, const EventBuilder &build,
                         const QList<FocusProcessActivity> &processes, bool started)
{
    // One process may appear in both the started and the stopped list; the two prefixes give its
    // events different ids. Neither list passes a time, so both kinds of event stand at the span's
    // start.
    for (const FocusProcessActivity &p : processes) {
        auto e = build.make(started ? "process-start" : "process-stop", p.id,
                            started ? HistoryActionKind::processStarted : HistoryActionKind::processStopped,
                            std::nullopt);
        e.primaryText = (started ? QStringLiteral("Started ") : QStringLiteral("Stopped ")) + p.processName;
        e.secondaryText = p.commandLine;
        e.detailText = build.focusLine();
        events.append(std::move(e));
    }
}

bool containsQuery(const std::optional<QString> &candidate, const LocaleTextQuery &query)
{
    // A missing text never matches, whatever the query is.
    return candidate && query.isFoundIn(*candidate);
}

// Finds the local day of each date, asking the calendar once per day for dates that
// come in runs of one day (as newest-first lists do).
class DayFinder {
public:
    Date dayStart(Date date)
    {
        // The interval is half open: a date equal to its end belongs to the next day and makes the
        // calendar be asked again.
        if (!(m_day.start <= date && date < m_day.end))
            m_day = LocalCalendar::dayInterval(date);
        // An interval the calendar could not close holds only its start.
        return m_day.end > m_day.start ? m_day.start : LocalCalendar::startOfDay(date);
    }

private:
    // The start lies after the end, so no date falls inside and the first call has to ask the
    // calendar.
    DateInterval m_day{Date::fromReferenceSeconds(1), Date::fromReferenceSeconds(0)};
};

} // namespace

QList<HistoryActionEvent> actionEvents(const HistoryTimelineEntry &entry)
{
    const EventBuilder build(entry);
    QList<HistoryActionEvent> events;
    events.reserve(entry.toolActivities.size() + entry.gitActivities.size() + entry.commitActivities.size() +
                   entry.processStarted.size() + entry.processStopped.size() + entry.todoHighlights.size() +
                   entry.goalActivities.size());
    for (const FocusToolActivity &t : entry.toolActivities) {
        auto e = build.make("tool", t.id, HistoryActionKind::tool, t.timestamp);
        e.primaryText = t.toolName;
        e.secondaryText = t.detail;
        e.detailText = build.focusLine();
        events.append(std::move(e));
    }
    for (const FocusGitActivity &g : entry.gitActivities) {
        // At the span's start the file may not have changed yet: its own time, when known.
        auto e = build.make("file", g.id, HistoryActionKind::file, fileChangeTime(g));
        e.primaryText = statusLabel(g) + u' ' + displayedFileName(g);
        e.secondaryText = g.lineDeltaSummary();
        e.detailText = g.diffPreview;
        events.append(std::move(e));
    }
    for (const FocusCommitActivity &c : entry.commitActivities) {
        // No time is passed for a commit, so the event stands at the span's start with
        // hasExactTimestamp false.
        auto e = build.make("commit", c.id, HistoryActionKind::commit, std::nullopt);
        e.primaryText = c.summary;
        e.detailText = build.focusLine();
        events.append(std::move(e));
    }
    appendProcessEvents(events, build, entry.processStarted, true);
    appendProcessEvents(events, build, entry.processStopped, false);
    for (qsizetype i = 0; i < entry.todoHighlights.size(); ++i) {
        // Highlights are plain texts without an id, so their position serves as the key. Two equal
        // texts in one span thus still get different ids, ending in "|0" and "|1".
        auto e = build.make("todo", QString::number(i), HistoryActionKind::todo, std::nullopt);
        e.primaryText = entry.todoHighlights[i];
        e.secondaryText = QStringLiteral("Todo changed");
        e.detailText = build.focusLine();
        events.append(std::move(e));
    }
    for (const FocusGoalActivity &g : entry.goalActivities) {
        auto e = build.make("goal", g.id, HistoryActionKind::goal, g.timestamp);
        // make() has already set this to true because a time was passed in. It is decided again
        // here, since only a goal time later than distantPast counts as known.
        e.hasExactTimestamp = g.timestamp > distantPast;
        e.primaryText = g.title;
        e.secondaryText = capitalizedWords(g.status);
        e.detailText = g.detail;
        events.append(std::move(e));
    }
    return events;
}

bool actionEventPrecedes(const HistoryActionEvent &a, const HistoryActionEvent &b)
{
    if (a.timestamp != b.timestamp)
        return a.timestamp > b.timestamp;
    // Events without a time of their own share their span's start, so ties are common and the id
    // settles them. Ids compare as text: of two keys in one span, "9" comes before "10".
    return a.id > b.id;
}

QList<HistoryActionEvent> actionEvents(const QList<HistoryTimelineEntry> &entries, HistoryEventFilter filter,
                                       std::optional<int> limit)
{
    // Answers before any event is built, and keeps a negative limit away from the resize below.
    if (limit && *limit <= 0)
        return {};
    QList<HistoryActionEvent> events;
    for (const HistoryTimelineEntry &entry : entries) {
        // The inner list is a temporary that lives as long as this loop, so its events can be
        // moved out instead of copied.
        for (HistoryActionEvent &event : actionEvents(entry)) {
            if (matches(filter, event.kind))
                events.append(std::move(event));
        }
    }
    // The cut has to come after sorting, because spans may overlap in time. With events at 9:00,
    // 11:00 and 10:00 and a limit of 2, the result is 11:00 and 10:00; cutting first would lose
    // 10:00.
    std::stable_sort(events.begin(), events.end(), actionEventPrecedes);
    if (limit && events.size() > *limit)
        events.resize(*limit);
    return events;
}

bool entryMatchesSearch(const HistoryTimelineEntry &entry, QStringView queryText)
{
    const LocaleTextQuery query(queryText.toString());
    if (query.isFoundIn(historyProjectName(entry.projectPath)) ||
        containsQuery(entry.focusTitle, query) || containsQuery(entry.previousFocusTitle, query) ||
        containsQuery(entry.projectPath, query) || containsQuery(entry.currentPath, query) ||
        containsQuery(entry.currentCommand, query))
        return true;
    // Takes any of the span's lists together with a function that gives the text to search in one
    // item.
    auto any = [&query](const auto &list, auto text) {
        return std::any_of(list.begin(), list.end(), [&](const auto &item) { return query.isFoundIn(text(item)); });
    };
    // Only the main text of each item counts here. A word found just in a tool call's detail does
    // not match the span, though it can match that call's event, where the detail is the secondary
    // text.
    return any(entry.commitActivities, [](const FocusCommitActivity &c) { return c.summary; }) ||
           any(entry.gitActivities, [](const FocusGitActivity &g) { return displayedFileName(g); }) ||
           any(entry.toolActivities, [](const FocusToolActivity &t) { return t.toolName; }) ||
           any(entry.todoHighlights, [](const QString &t) { return t; }) ||
           any(entry.processStarted, [](const FocusProcessActivity &p) { return p.processName; }) ||
           any(entry.processStopped, [](const FocusProcessActivity &p) { return p.processName; }) ||
           any(entry.goalActivities, [](const FocusGoalActivity &g) { return g.title; });
}

bool actionMatchesSearch(const HistoryActionEvent &event, QStringView queryText)
{
    const LocaleTextQuery query(queryText.toString());
    // The detail text and the focus line are not searched. The project name and source line are
    // the same for all events of a span, so a match there brings in every one of them.
    return query.isFoundIn(event.projectName) || query.isFoundIn(event.primaryText) ||
           containsQuery(event.secondaryText, query) || query.isFoundIn(event.sourceLine);
}

QList<HistoryDayGroup> dayGroups(const QList<HistoryTimelineEntry> &entries)
{
    DayFinder days;
    // std::greater puts the latest day start first, so walking the map already gives the groups in
    // their final order.
    std::map<Date, QList<HistoryTimelineEntry>, std::greater<>> byDay;
    for (const HistoryTimelineEntry &entry : entries)
        byDay[days.dayStart(entry.startedAt)].append(entry);
    QList<HistoryDayGroup> groups;
    groups.reserve(qsizetype(byDay.size()));
    for (auto &[dayStart, dayEntries] : byDay) {
        // Entries were appended in the order they came in, which need not be by time, so each day
        // is sorted on its own.
        std::stable_sort(dayEntries.begin(), dayEntries.end(),
                         [](const HistoryTimelineEntry &a, const HistoryTimelineEntry &b) {
                             if (a.startedAt != b.startedAt)
                                 return a.startedAt > b.startedAt;
                             return a.id > b.id;
                         });
        groups.append({dayStart, std::move(dayEntries)});
    }
    return groups;
}

QList<HistoryActionDayGroup> actionDayGroups(const QList<HistoryActionEvent> &events)
{
    DayFinder days;
    std::map<Date, QList<HistoryActionEvent>, std::greater<>> byDay;
    for (const HistoryActionEvent &event : events)
        byDay[days.dayStart(event.timestamp)].append(event);
    QList<HistoryActionDayGroup> groups;
    groups.reserve(qsizetype(byDay.size()));
    // Events are not sorted here: a caller that wants them newest first within a day has to pass
    // them in that order.
    for (auto &[dayStart, dayEvents] : byDay)
        groups.append({dayStart, std::move(dayEvents)});
    return groups;
}

QList<HistoryProjectSummary> projectSummaries(const QList<HistoryTimelineEntry> &entries, Date now)
{
    QList<HistoryProjectSummary> summaries;
    // Holds positions in `summaries` rather than pointers, because appending may move the
    // summaries in memory.
    QHash<QString, qsizetype> indexByKey;
    const HistoryProjectKeys keys(entries);
    for (const HistoryTimelineEntry &entry : entries) {
        const QString key = keys.key(entry);
        auto found = indexByKey.constFind(key);
        if (found == indexByKey.constEnd()) {
            HistoryProjectSummary created;
            created.projectPath = entry.projectPath;
            created.projectID = entry.projectID;
            created.projectName = historyProjectName(entry.projectPath);
            summaries.append(std::move(created));
            found = indexByKey.insert(key, summaries.size() - 1);
        }
        HistoryProjectSummary &s = summaries[*found];
        // A later span in the list replaces the path and id, but one that lacks them does not
        // erase what an earlier span gave.
        if (entry.projectPath)
            s.projectPath = entry.projectPath;
        if (entry.projectID)
            s.projectID = entry.projectID;
        // Spans of 600 and 300 seconds under one key add up to 900 seconds and a count of 2, which
        // places the project ahead of one with a single span of 800.
        s.totalFocusedSeconds += focusedSeconds(entry, now);
        s.entryCount += 1;
        // Takes the maximum, so the result does not depend on the order of the spans.
        if (!s.lastFocusedAt || entry.startedAt > *s.lastFocusedAt)
            s.lastFocusedAt = entry.startedAt;
    }
    std::stable_sort(summaries.begin(), summaries.end(),
                     [](const HistoryProjectSummary &a, const HistoryProjectSummary &b) {
                         if (a.totalFocusedSeconds != b.totalFocusedSeconds)
                             return a.totalFocusedSeconds > b.totalFocusedSeconds;
                         if (a.lastFocusedAt != b.lastFocusedAt) {
                             // A summary with a focus date goes before one without; this also
                             // ensures that both dates exist when they are compared below.
                             if (!a.lastFocusedAt || !b.lastFocusedAt)
                                 return a.lastFocusedAt.has_value();
                             return *a.lastFocusedAt > *b.lastFocusedAt;
                         }
                         return localizedStandardLess(a.projectName, b.projectName);
                     });
    return summaries;
}

} // namespace qm::HistoryDerivations
