#include "history/focus_history_store.h"

#include "base/local_calendar.h"
#include "history/focus_span_deletions_file.h"
#include "history/focus_span_json_file.h"
#include "writable/writable_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace qm {

namespace {

QList<FocusSpan> orderedValues(QHash<QString, FocusSpan> byID)
{
    QList<FocusSpan> spans;
    spans.reserve(byID.size());
    for (auto it = byID.begin(); it != byID.end(); ++it)
        spans.append(std::move(it.value()));
    std::stable_sort(spans.begin(), spans.end(), &FocusHistoryStore::spanOrderLess);
    return spans;
}

bool survivesAge(const FocusSpan &span, const std::optional<Date> &cutoff)
{
    return !cutoff || !span.endedAt || *span.endedAt >= *cutoff;
}

} // namespace

bool FocusHistoryStore::spanOrderLess(const FocusSpan &a, const FocusSpan &b)
{
    if (a.startedAt != b.startedAt)
        return a.startedAt < b.startedAt;
    return a.id < b.id;
}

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
                                                        const QStringList &recoveryJSONPaths, bool *everyFileRead)
{
    // The primary file is read last, so its copy of a span wins over every backup.
    QStringList candidates = recoveryJSONPaths;
    candidates.append(primaryJSONPath);
    QSet<QString> seen;
    QHash<QString, FocusSpan> byID;
    if (everyFileRead)
        *everyFileRead = true;
    for (const QString &candidate : std::as_const(candidates)) {
        // A quit during the load leaves the rest unread: such a load is dropped whole.
        if (CancelToken::current().isCancelled()) {
            if (everyFileRead)
                *everyFileRead = false;
            break;
        }
        const QString path = QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
        if (seen.contains(path))
            continue;
        seen.insert(path);
        const auto spans = readFocusSpanJSONFile(path);
        if (!spans) {
            if (everyFileRead && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
                *everyFileRead = false;
            continue;
        }
        for (const FocusSpan &span : *spans)
            byID.insert(span.id, span);
    }
    return orderedValues(std::move(byID));
}

QList<FocusSpan> FocusHistoryStore::mergePersistedSpans(const QList<FocusSpan> &jsonSpans,
                                                        const QList<FocusSpan> &sqliteSpans)
{
    QHash<QString, FocusSpan> byID;
    for (const FocusSpan &span : jsonSpans)
        byID.insert(span.id, span);
    for (const FocusSpan &span : sqliteSpans)
        byID.insert(span.id, span);
    return orderedValues(std::move(byID));
}

QList<FocusSpan> FocusHistoryStore::loadSpans(const QString &jsonPath, const QStringList &recoveryJSONPaths,
                                              const FocusHistoryDatabase *database,
                                              const std::optional<Retention> &retention)
{
    QList<FocusSpan> jsonSpans = loadMergedJSONSpans(jsonPath, recoveryJSONPaths);
    if (!database)
        return jsonSpans;
    return combineWithJSONCopies(database->loadSpans(), jsonSpans, *database, retention);
}

QList<FocusSpan> FocusHistoryStore::combineWithJSONCopies(QList<FocusSpan> databaseSpans,
                                                          const QList<FocusSpan> &jsonSpans,
                                                          const FocusHistoryDatabase &database,
                                                          const std::optional<Retention> &retention,
                                                          QStringList *unwrittenIDs, bool writes, bool *written)
{
    if (written)
        *written = writes;
    if (jsonSpans.isEmpty())
        return databaseSpans;
    QHash<QString, bool> databaseSpanIsOpen;
    databaseSpanIsOpen.reserve(databaseSpans.size());
    for (const FocusSpan &span : std::as_const(databaseSpans))
        databaseSpanIsOpen.insert(span.id, span.isOpen());
    QList<FocusSpan> taken;
    for (const FocusSpan &span : jsonSpans) {
        const auto found = databaseSpanIsOpen.constFind(span.id);
        // A closed copy of a span the table holds open was closed by a session that quit
        // before it could write it (the file was locked); a closed span does not change
        // again, so it wins.
        if (found == databaseSpanIsOpen.constEnd() || (*found && !span.isOpen()))
            taken.append(span);
    }
    if (taken.isEmpty())
        return databaseSpans;

    QStringList dropped;
    if (retention) {
        // Spans the history would prune at once are not imported: otherwise they would be
        // written, pruned and written again at every start. Those the table never had are
        // removed as a pruned span is, so that a longer retention chosen later does not
        // bring them in after all.
        QSet<QString> kept;
        for (const FocusSpan &span : trimmedSpans(mergePersistedSpans(databaseSpans, taken), retention->policy,
                                                  retention->hardMaxCount, retention->now))
            kept.insert(span.id);
        taken.removeIf([&](const FocusSpan &span) {
            if (kept.contains(span.id))
                return false;
            if (!databaseSpanIsOpen.contains(span.id))
                dropped.append(span.id);
            return true;
        });
    }
    // Only added or closed, never replacing the table: rows this version cannot decode
    // (written by a newer one) stay.
    if ((!taken.isEmpty() || !dropped.isEmpty()) && writes && !database.importCopies(taken, dropped)) {
        if (written)
            *written = false;
        if (unwrittenIDs) {
            for (const FocusSpan &span : std::as_const(taken))
                unwrittenIDs->append(span.id);
        }
    }
    return mergePersistedSpans(databaseSpans, taken);
}

bool FocusHistoryStore::keepInJSONFile(const QString &jsonPath, const QList<FocusSpan> &spans)
{
    if (spans.isEmpty())
        return true;
    // Laid over what the file holds: it may be an older history not imported yet.
    QHash<QString, FocusSpan> byID;
    for (const FocusSpan &span : readFocusSpanJSONFile(jsonPath).value_or(QList<FocusSpan>()))
        byID.insert(span.id, span);
    for (const FocusSpan &span : spans)
        byID.insert(span.id, span);
    return !writeDataFileKeepingUnreadable(
                jsonPath, focusSpanJSONFileBytes(orderedValues(std::move(byID))),
                [](const QByteArray &bytes) { return decodeFocusSpanJSON(bytes).has_value(); }, Date::now())
                .has_value();
}

bool FocusHistoryStore::dropFromJSONFile(const QString &jsonPath, const QSet<QString> &ids)
{
    const std::optional<QList<FocusSpan>> spans = readFocusSpanJSONFile(jsonPath);
    if (!spans)
        return true;
    QList<FocusSpan> kept = *spans;
    kept.removeIf([&ids](const FocusSpan &span) { return ids.contains(span.id); });
    if (kept.size() == spans->size())
        return true;
    // A file left with no span holds nothing the history lacks.
    if (kept.isEmpty())
        return QFile::remove(jsonPath);
    return !writeDataFileKeepingUnreadable(
                jsonPath, focusSpanJSONFileBytes(kept),
                [](const QByteArray &bytes) { return decodeFocusSpanJSON(bytes).has_value(); }, Date::now())
                .has_value();
}

std::optional<Date> FocusHistoryStore::retentionCutoff(FocusHistoryRetentionPolicy policy, Date now)
{
    const auto days = retentionDays(policy);
    if (!days)
        return std::nullopt;
    return LocalCalendar::addingDays(now, -*days);
}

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
    if (kept.size() > hardMaxCount)
        kept.remove(0, kept.size() - std::max(hardMaxCount, 0));
    return kept;
}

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
    userDefaults.setValue(migratedLegacyThirtyDayRetentionKey, true);
    return FocusHistoryRetentionPolicy::forever;
}

void FocusHistoryStore::persistRetentionPolicy(FocusHistoryRetentionPolicy policy, const UserDefaults &userDefaults)
{
    userDefaults.setValues({{retentionPolicyKey, rawValue(policy)}, {migratedLegacyThirtyDayRetentionKey, true}});
}

} // namespace qm
