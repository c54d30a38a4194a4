/*
 * Gathers focus spans from JSON files and the database into one ordered history, and applies the
 * retention setting to it. Loading merges the JSON copies by span id, then plans them against the
 * database rows and imports what the plan selects. The functions that change a JSON file read it
 * first and write back the combined or reduced list, so spans they were not asked about stay in
 * it.
 */
#include "history/focus_history_store.h"

#include "base/local_calendar.h"
#include "history/focus_span_copy_rules.h"
#include "history/focus_span_deletions_file.h"
#include "history/focus_span_json_file.h"
#include "writable/writable_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace qm {

namespace {

// Takes the hash by value so the spans can be moved out. Hash iteration order is arbitrary, hence
// the sort.
QList<FocusSpan> orderedValues(QHash<QString, FocusSpan> byID)
{
    QList<FocusSpan> spans;
    spans.reserve(byID.size());
    for (auto it = byID.begin(); it != byID.end(); ++it)
        spans.append(std::move(it.value()));
    std::stable_sort(spans.begin(), spans.end(), &FocusHistoryStore::spanOrderLess);
    return spans;
}

// Age is judged by the end, so a span that began before the cutoff but ended on or after it stays.
// An open span has no end and is never too old.
bool survivesAge(const FocusSpan &span, const std::optional<Date> &cutoff)
{
    return !cutoff || !span.endedAt || *span.endedAt >= *cutoff;
}

} // namespace

// The id breaks ties between equal start times, which keeps the order the same from one load to
// the next.
bool FocusHistoryStore::spanOrderLess(const FocusSpan &a, const FocusSpan &b)
{
    if (a.startedAt != b.startedAt)
        return a.startedAt < b.startedAt;
    return a.id < b.id;
}

// Order matters here: loadMergedJSONSpans lets a later file replace spans from an earlier one, so
// the legacy folder's copies win over the backups in folderPath.
QStringList FocusHistoryStore::defaultRecoveryJSONPaths(const QString &folderPath, const QString &legacyFolderPath)
{
    return {folderPath + QStringLiteral("/focus-history.json.pre-rename-backup"),
            folderPath + QStringLiteral("/focus-history.json.bak"),
            folderPath + QStringLiteral("/focus-history.json.backup"),
            folderPath + QStringLiteral("/focus-history.backup.json"),
            legacyFolderPath + QStringLiteral("/focus-history.json"),
            legacyFolderPath + QStringLiteral("/focus-history.json.pre-rename-backup")};
}

QList<FocusSpan> FocusHistoryStore::loadMergedJSONSpans(const QString &primaryJSONPath,
                                                        const QStringList &recoveryJSONPaths)
{
    // The primary file is read last, so its copy of a span wins over every backup.
    QStringList candidates = recoveryJSONPaths;
    candidates.append(primaryJSONPath);
    QSet<QString> seen;
    QHash<QString, FocusSpan> byID;
    for (const QString &candidate : std::as_const(candidates)) {
        // A quit during the load leaves the rest unread: such a load is dropped whole.
        if (CancelToken::current().isCancelled())
            break;
        // Different spellings of one path, such as "a/../b.json" and "b.json", become equal here,
        // so the file is read once. Symbolic links are not resolved.
        const QString path = QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
        if (seen.contains(path))
            continue;
        seen.insert(path);
        const auto spans = readFocusSpanJSONFile(path);
        if (!spans)
            continue;
        // Inserting under an existing id replaces the earlier copy.
        for (const FocusSpan &span : *spans)
            byID.insert(span.id, span);
    }
    return orderedValues(std::move(byID));
}

QList<FocusSpan> FocusHistoryStore::loadSpans(const QString &jsonPath, const QStringList &recoveryJSONPaths,
                                              const FocusHistoryDatabase *database,
                                              const std::optional<Retention> &retention)
{
    QList<FocusSpan> copies = loadMergedJSONSpans(jsonPath, recoveryJSONPaths);
    // Without a database the merged JSON spans are the whole history, and no retention is applied
    // to them here.
    if (!database)
        return copies;
    QList<FocusSpan> tableSpans = database->loadSpans();
    if (copies.isEmpty())
        return tableSpans;
    QStringList copyIDs;
    for (const FocusSpan &copy : std::as_const(copies))
        copyIDs.append(copy.id);
    // The plan weighs the copies against both the table rows and the removals the database reports
    // for the same ids, so those ids are collected first.
    const FocusSpanCopyRules::Plan plan =
        FocusSpanCopyRules::plan(tableSpans, copies, database->removalsAmong(copyIDs), {}, retention);
    // The import runs before the merge because the merge needs the ids of the rows it met. A
    // failed import gives an empty set, and the merged list is still returned.
    const std::optional<FocusHistoryDatabase::RowsMet> rowsMet = database->importCopies(plan.import({}));
    return FocusSpanCopyRules::merged(std::move(tableSpans), plan, rowsMet ? rowsMet->all() : QSet<QString>());
}

// Returns nothing on success and an error text when the write fails.
std::optional<QString> FocusHistoryStore::keepInJSONFile(const QString &jsonPath, const QList<FocusSpan> &spans)
{
    if (spans.isEmpty())
        return std::nullopt;
    // Laid over what the file holds: it may be an older history not imported yet.
    QHash<QString, FocusSpan> byID;
    for (const FocusSpan &span : readFocusSpanJSONFile(jsonPath).value_or(QList<FocusSpan>()))
        byID.insert(span.id, span);
    // Runs second so the given spans win: a file with A and B, given a newer B and C, ends up with
    // A, the newer B and C.
    for (const FocusSpan &span : spans)
        byID.insert(span.id, span);
    if (const std::optional<QString> error = writeFocusSpanJSONFile(jsonPath, orderedValues(std::move(byID))))
        return QStringLiteral("writing %1 failed: %2").arg(jsonPath, *error);
    return std::nullopt;
}

// Returns false only when a needed write fails; a file that yields no spans, or has none of the
// ids, counts as done.
bool FocusHistoryStore::dropFromJSONFile(const QString &jsonPath, const QSet<QString> &ids)
{
    const std::optional<QList<FocusSpan>> spans = readFocusSpanJSONFile(jsonPath);
    if (!spans)
        return true;
    QList<FocusSpan> kept = *spans;
    kept.removeIf([&ids](const FocusSpan &span) { return ids.contains(span.id); });
    // An equal size means no id matched, so the file is left untouched.
    if (kept.size() == spans->size())
        return true;
    // A file left with no span holds nothing the history lacks.
    return !writeFocusSpanJSONFile(jsonPath, kept).has_value();
}

// An empty result means no age limit, which survivesAge treats as keeping every span.
std::optional<Date> FocusHistoryStore::retentionCutoff(FocusHistoryRetentionPolicy policy, Date now)
{
    const auto days = retentionDays(policy);
    if (!days)
        return std::nullopt;
    return LocalCalendar::addingDays(now, -*days);
}

// Applies the age limit first, then the count limit to what is left. Spans must come oldest first,
// because the count limit cuts from the front.
QList<FocusSpan> FocusHistoryStore::trimmedSpans(const QList<FocusSpan> &spans, FocusHistoryRetentionPolicy policy,
                                                 int hardMaxCount, Date now)
{
    const std::optional<Date> cutoff = retentionCutoff(policy, now);
    QList<FocusSpan> kept;
    kept.reserve(spans.size());
    for (const FocusSpan &span : spans) {
        if (survivesAge(span, cutoff))
            kept.append(span);
    }
    // With 5 spans and a limit of 3, the first 2 go. A negative limit is treated as 0, which
    // removes all 5 rather than asking for more than the list holds.
    if (kept.size() > hardMaxCount)
        kept.remove(0, kept.size() - std::max(hardMaxCount, 0));
    return kept;
}

// A missing or unrecognised setting falls back to forever, so a bad value never causes spans to be
// trimmed by age.
FocusHistoryRetentionPolicy FocusHistoryStore::loadRetentionPolicy(const UserDefaults &userDefaults)
{
    const auto stored = userDefaults.string(retentionPolicyKey);
    const auto policy = stored ? focusHistoryRetentionPolicyFromRawValue(*stored) : std::nullopt;
    if (!policy)
        return FocusHistoryRetentionPolicy::forever;
    if (*policy != FocusHistoryRetentionPolicy::thirtyDays)
        return *policy;
    if (userDefaults.boolean(migratedLegacyThirtyDayRetentionKey))
        return FocusHistoryRetentionPolicy::thirtyDays;
    // A thirty-day setting left by an earlier version becomes "forever" once; one chosen
    // since (every choice sets the flag) stays.
    userDefaults.setValue(retentionPolicyKey, rawValue(FocusHistoryRetentionPolicy::forever));
    // Set after the policy: if only the first write lands, the next load simply reads forever. The
    // other way round, the old thirty-day value would pass for a deliberate choice.
    userDefaults.setValue(migratedLegacyThirtyDayRetentionKey, true);
    return FocusHistoryRetentionPolicy::forever;
}

void FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy policy, const UserDefaults &userDefaults)
{
    // The flag goes with every choice; without it, a newly chosen thirty days would be turned into
    // forever on the next load.
    userDefaults.setValues({{retentionPolicyKey, rawValue(policy)}, {migratedLegacyThirtyDayRetentionKey, true}});
}

} // namespace qm
