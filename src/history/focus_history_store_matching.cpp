/*
 * Decides what counts as the same project, focus or span, and what is new between two snapshots.
 * Project comparisons work on SpanKeys, by project id first and path second; focus comparisons
 * start from focus identifiers and pane ids, and sameActiveSpan may fall back to the project. The
 * diffs set a current list against an earlier one and return new items in the current order, up to
 * a limit; git files also come back when their line counts moved.
 */
#include "history/focus_history_store.h"

#include "base/local_calendar.h"
#include "base/standardized_path.h"

#include <QtCore/QtNumeric>
#include <algorithm>
#include <limits>

namespace qm {

namespace {

// The items of `current` whose id the baseline lacks, in the order of `current`.
template <typename T>
QList<T> activityDiff(const std::optional<QList<T>> &current, const std::optional<QList<T>> &baseline, int limit)
{
    QList<T> result;
    if (!current || limit <= 0)
        return result;
    // Snapshots hold a dozen or so items: comparing ids directly beats hashing them.
    auto isKnown = [&baseline](const QString &id) {
        // Without a baseline no id is known, so the whole current list counts as new, up to the
        // limit.
        return baseline && std::any_of(baseline->begin(), baseline->end(), [&id](const T &b) { return b.id == id; });
    };
    for (const T &item : *current) {
        if (result.size() >= limit)
            break;
        if (!isKnown(item.id))
            result.append(item);
    }
    return result;
}

// Takes counts that are not negative, so a sum can overflow only upwards, and the largest qint64
// then stands in for it.
qint64 sumOrMax(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return qAddOverflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

struct LineCounts {
    qint64 added = 0;
    qint64 removed = 0;
};

// What a file listed in both snapshots under the same status line gained since, when its
// added or removed counts moved. Added lines that left the diff were removed, removed
// lines that came back were added; a file whose counts one side does not know has
// nothing to compare.
std::optional<LineCounts> linesMovedSince(const FocusGitActivity &current, const FocusGitActivity &baseline)
{
    const auto known = [](const FocusGitActivity &a) { return a.additions || a.deletions; };
    if (!known(current) || !known(baseline))
        return std::nullopt;
    // Counts from a stored record are not trusted to be sane: none below 0, no overflow.
    const auto count = [](const std::optional<qint64> &value) { return std::max<qint64>(value.value_or(0), 0); };
    // Both counts are 0 or more here, so neither these subtractions nor the negations below can
    // overflow.
    const qint64 added = count(current.additions) - count(baseline.additions);
    const qint64 removed = count(current.deletions) - count(baseline.deletions);
    if (added == 0 && removed == 0)
        return std::nullopt;
    // Going from 10 added and 2 removed to 7 added and 5 removed gives differences of -3 and 3:
    // nothing was added, and 3 + 3 = 6 lines were removed.
    return LineCounts{sumOrMax(std::max<qint64>(added, 0), std::max<qint64>(-removed, 0)),
                      sumOrMax(std::max<qint64>(removed, 0), std::max<qint64>(-added, 0))};
}

} // namespace

std::optional<QString> FocusHistoryStore::normalizedPath(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return std::nullopt;
    QString standardized = standardizedPath(*path);
    // Usually the path was standard already: the span's keys then share its text
    // instead of holding a copy each.
    if (standardized == *path)
        return path;
    return standardized;
}

std::optional<QString> FocusHistoryStore::normalizedProjectID(const std::optional<QString> &projectID)
{
    if (!projectID)
        return std::nullopt;
    const QString trimmed = projectID->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// An exact match wins at once; otherwise the longest candidate above or below the path is taken,
// and the first of equally long ones. For /w/app/src with /w and /w/app available the result is
// /w/app. Candidates are compared as they stand, so they must be standardized already.
std::optional<QString> FocusHistoryStore::resolveTrackedProjectPath(const std::optional<QString> &path,
                                                                    const QStringList &availablePaths)
{
    if (!path)
        return std::nullopt;
    const QString standardized = standardizedPath(*path);
    const QString *best = nullptr;
    for (const QString &candidate : availablePaths) {
        if (candidate == standardized)
            return standardized;
        // The added slash makes the match end at a folder name: /w/app is no parent of /w/apple.
        const bool related = standardized.startsWith(candidate + u'/') || candidate.startsWith(standardized + u'/');
        if (related && (!best || candidate.size() > best->size()))
            best = &candidate;
    }
    return best ? *best : standardized;
}

// An equal project id settles the match; otherwise the paths decide. A span recorded under another
// id is thus still found by its path, which sameTrackedProject would reject.
bool FocusHistoryStore::matchesKeys(const SpanKeys &keys, const std::optional<QString> &projectID,
                                    const std::optional<QString> &projectPath)
{
    if (projectID && keys.projectID == projectID)
        return true;
    if (!keys.path)
        return !projectPath.has_value();
    return projectPath && *projectPath == *keys.path;
}

bool FocusHistoryStore::matchesTrackedProject(const FocusSnapshot &snapshot, const std::optional<QString> &projectID,
                                              const std::optional<QString> &projectPath)
{
    return matchesKeys(keysFor(snapshot), projectID, projectPath);
}

// Two known ids decide alone, even when the paths are equal. Paths count when at least one id is
// missing, and two missing paths compare as equal.
bool FocusHistoryStore::sameTrackedProject(const SpanKeys &a, const SpanKeys &b)
{
    if (a.projectID && b.projectID)
        return *a.projectID == *b.projectID;
    return a.path == b.path;
}

bool FocusHistoryStore::sameTrackedProject(const FocusSnapshot &a, const FocusSnapshot &b)
{
    return sameTrackedProject(keysFor(a), keysFor(b));
}

// Goes from the strongest evidence to the weakest: identifiers from one source decide either way,
// while pane ids can only confirm, and unequal ones fall through.
bool FocusHistoryStore::sameActiveSpan(const FocusSnapshot &a, const FocusSnapshot &b)
{
    if (a.focusIdentifier && b.focusIdentifier && a.focusSource == b.focusSource)
        return *a.focusIdentifier == *b.focusIdentifier;
    if (a.paneID && b.paneID && *a.paneID == *b.paneID)
        return true;
    // These identifiers come from different sources and cannot be compared, so a shared project
    // must not join the snapshots.
    if (a.focusIdentifier && b.focusIdentifier)
        return false;
    return sameTrackedProject(a, b);
}

// Stricter than sameActiveSpan: unequal pane ids decide against a match, and sharing a project is
// no evidence, so two snapshots with nothing comparable are different targets.
bool FocusHistoryStore::sameFocusTarget(const FocusSnapshot &a, const FocusSnapshot &b)
{
    if (a.focusIdentifier && b.focusIdentifier && a.focusSource == b.focusSource)
        return *a.focusIdentifier == *b.focusIdentifier;
    if (a.paneID && b.paneID)
        return *a.paneID == *b.paneID;
    return false;
}

// The prefixes keep an id and a path with the same text apart; the list is never empty.
QStringList FocusHistoryStore::relatedProjectKeys(const FocusSnapshot &snapshot)
{
    const SpanKeys keys = keysFor(snapshot);
    QStringList result;
    if (keys.projectID)
        result.append(QStringLiteral("id:") + *keys.projectID);
    if (keys.path)
        result.append(QStringLiteral("path:") + *keys.path);
    if (result.isEmpty())
        result.append(QStringLiteral("unknown"));
    return result;
}

// Cuts the span to the interval: 10 to 50 seconds against 30 to 100 leaves 20. Ranges that do not
// meet give a negative difference, which becomes 0.
double FocusHistoryStore::overlapDuration(Date start, Date end, const DateInterval &interval)
{
    const Date from = std::max(start, interval.start);
    const Date to = std::min(end, interval.end);
    return std::max(0.0, to.secondsSince(from));
}

QString FocusHistoryStore::dayKey(Date date)
{
    return LocalCalendar::dayKey(date);
}

QList<FocusToolActivity> FocusHistoryStore::toolActivityDiff(const std::optional<QList<FocusToolActivity>> &current,
                                                             const std::optional<QList<FocusToolActivity>> &baseline,
                                                             int limit)
{
    return activityDiff(current, baseline, limit);
}

// Unlike with activityDiff, a file the baseline already has is returned too when linesMovedSince
// finds a change. Unmoved files are skipped and use up none of the limit.
QList<FocusGitActivity> FocusHistoryStore::gitActivityDiff(const std::optional<QList<FocusGitActivity>> &current,
                                                           const std::optional<QList<FocusGitActivity>> &baseline,
                                                           int limit)
{
    QList<FocusGitActivity> result;
    if (!current || limit <= 0)
        return result;
    // A snapshot holds a few dozen files at most: a search beats hashing them.
    const auto earlier = [&baseline](const QString &id) -> const FocusGitActivity * {
        if (!baseline)
            return nullptr;
        const auto found = std::find_if(baseline->cbegin(), baseline->cend(),
                                        [&id](const FocusGitActivity &b) { return b.id == id; });
        return found == baseline->cend() ? nullptr : &*found;
    };
    for (const FocusGitActivity &activity : *current) {
        if (result.size() >= limit)
            break;
        const FocusGitActivity *before = earlier(activity.id);
        if (!before)
            result.append(activity);
        else if (const std::optional<LineCounts> moved = linesMovedSince(activity, *before)) {
            // The copy keeps the file's current details but carries the lines gained since the
            // baseline in place of the totals.
            FocusGitActivity changed = activity;
            changed.additions = moved->added;
            changed.deletions = moved->removed;
            result.append(std::move(changed));
        }
    }
    return result;
}

QList<FocusCommitActivity> FocusHistoryStore::commitActivityDiff(
    const std::optional<QList<FocusCommitActivity>> &current, const std::optional<QList<FocusCommitActivity>> &baseline,
    int limit)
{
    return activityDiff(current, baseline, limit);
}

QList<FocusProcessActivity> FocusHistoryStore::processActivityDiff(
    const std::optional<QList<FocusProcessActivity>> &current,
    const std::optional<QList<FocusProcessActivity>> &baseline, int limit)
{
    return activityDiff(current, baseline, limit);
}

QList<FocusGoalActivity> FocusHistoryStore::goalActivityDiff(const std::optional<QList<FocusGoalActivity>> &current,
                                                             const std::optional<QList<FocusGoalActivity>> &baseline,
                                                             int limit)
{
    return activityDiff(current, baseline, limit);
}

} // namespace qm
