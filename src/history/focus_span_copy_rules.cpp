#include "history/focus_span_copy_rules.h"

#include <QtCore/QHash>

#include <algorithm>

namespace qm {

namespace {

// How far a copy goes beside the table's row of the same span.
enum class Standing {
    held,   // the row holds the span at least as far
    closes, // the copy is the row's close
    behind, // the row ended earlier than the copy
};

Standing standing(const FocusSpan &copy, const FocusSpan &row)
{
    if (!copy.endedAt)
        return Standing::held;
    if (!row.endedAt)
        return Standing::closes;
    return *row.endedAt >= *copy.endedAt ? Standing::held : Standing::behind;
}

} // namespace

FocusSpanCopyRules::Plan FocusSpanCopyRules::plan(const QList<FocusSpan> &tableSpans, const QList<FocusSpan> &copies,
                                                  const std::optional<FocusHistoryDatabase::Removals> &removals,
                                                  const QSet<QString> &deleting,
                                                  const std::optional<FocusHistoryStore::Retention> &retention)
{
    Plan plan;
    QHash<QString, const FocusSpan *> rows;
    rows.reserve(tableSpans.size());
    for (const FocusSpan &row : tableSpans)
        rows.insert(row.id, &row);
    QList<FocusSpan> fresh; // copies of spans the table lacks, that it may take
    for (const FocusSpan &copy : copies) {
        if (deleting.contains(copy.id)) {
            plan.held.insert(copy.id);
            continue;
        }
        if (const FocusSpan *row = rows.value(copy.id)) {
            switch (standing(copy, *row)) {
            case Standing::held: plan.held.insert(copy.id); break;
            case Standing::closes: plan.closing.append(copy); break;
            case Standing::behind: plan.behind.append(copy); break;
            }
            continue;
        }
        if (!removals)
            plan.withheld.append(copy);
        else if (removals->ids.contains(copy.id))
            plan.held.insert(copy.id);
        else if (removals->mayHaveRemoved(copy.id, copy.startedAt.secondsSince1970()))
            plan.withheld.append(copy);
        else
            fresh.append(copy);
    }
    if (fresh.isEmpty() || !retention) {
        plan.added = std::move(fresh);
        return plan;
    }
    // The closes come first: a span closed long ago is then pruned as any other would be.
    // A copy the retention would drop at once is not taken but remembered removed, so that
    // a longer retention chosen later does not bring it in after all.
    Plan taking = plan;
    taking.added = fresh;
    QSet<QString> kept;
    for (const FocusSpan &span : FocusHistoryStore::trimmedSpans(merged(tableSpans, taking), retention->policy,
                                                                 retention->hardMaxCount, retention->now))
        kept.insert(span.id);
    for (FocusSpan &copy : fresh) {
        if (kept.contains(copy.id))
            plan.added.append(std::move(copy));
        else
            plan.removed.append(copy.id);
    }
    return plan;
}

FocusHistoryDatabase::CopyImport FocusSpanCopyRules::Plan::import(const QStringList &deletedIDs) const
{
    return {added, closing, removed, deletedIDs};
}

QSet<QString> FocusSpanCopyRules::Plan::doneWith(const std::optional<FocusHistoryDatabase::RowsMet> &imported) const
{
    QSet<QString> done = held;
    if (!imported)
        return done;
    for (const FocusSpan &span : added) {
        if (!imported->holdingNone.contains(span.id))
            done.insert(span.id);
    }
    for (const FocusSpan &span : closing)
        done.insert(span.id);
    for (const QString &id : removed)
        done.insert(id);
    return done;
}

QList<FocusSpan> FocusSpanCopyRules::merged(QList<FocusSpan> tableSpans, const Plan &plan, const QSet<QString> &left)
{
    if (!plan.closing.isEmpty()) {
        QHash<QString, const FocusSpan *> closes;
        for (const FocusSpan &copy : plan.closing)
            closes.insert(copy.id, &copy);
        for (FocusSpan &row : tableSpans) {
            if (const FocusSpan *copy = closes.value(row.id))
                row = *copy;
        }
    }
    qsizetype added = 0;
    for (const FocusSpan &copy : plan.added) {
        if (!left.contains(copy.id)) {
            tableSpans.append(copy);
            ++added;
        }
    }
    if (added > 0)
        std::stable_sort(tableSpans.begin(), tableSpans.end(), &FocusHistoryStore::spanOrderLess);
    return tableSpans;
}

namespace {

void closeAt(FocusSpan &span, Date end)
{
    span.endedAt = end;
    span.endedBecause = QStringLiteral("focus_changed");
    if (!span.endSnapshot)
        span.endSnapshot = span.startSnapshot;
}

} // namespace

void FocusSpanCopyRules::closeLeftOpen(FocusSpan &span, std::optional<Date> nextStart, Date now)
{
    const Date end = nextStart ? std::min(*nextStart, now) : now;
    closeAt(span, std::max(end, span.startedAt));
}

bool FocusSpanCopyRules::closeAheadOfTheClock(FocusSpan &span, Date now)
{
    if (!(now < span.startedAt))
        return false;
    closeAt(span, span.startedAt);
    return true;
}

} // namespace qm
