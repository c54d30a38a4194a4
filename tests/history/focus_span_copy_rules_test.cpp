// What a start does with each JSON copy of a span, against what the table holds and what
// the history removed: the table of cases in focus_span_copy_rules.h, case by case.

#include "history_test_support.h"

#include "history/focus_span_copy_rules.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::span;
using test::uuid;

// Both tests measure from this fixed moment, in seconds from the reference date that
// Date::fromReferenceSeconds takes, so no result changes with the day the tests run.
constexpr double now = 800000000;
constexpr double day = 86400;

FocusSnapshot pane()
{
    return test::paneSnapshot(QStringLiteral("%1"), QStringLiteral("/work/a"));
}

// Names the list of a plan that a copy's id turned up in, one value for each of the six lists
// fateOf looks through.
enum class Fate { added, closing, removed, held, withheld, behind };

const char *nameOf(Fate fate)
{
    switch (fate) {
    case Fate::added: return "added";
    case Fate::closing: return "closing";
    case Fate::removed: return "removed";
    case Fate::held: return "held";
    case Fate::withheld: return "withheld";
    case Fate::behind: return "behind";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns about switches can point out a new enumerator that has no name yet.
    return "?";
}

// Looks through the plan's lists in a fixed order and returns the first that holds the id, so an
// id in two lists shows only the earlier one. An id in no list gives nullopt.
std::optional<Fate> fateOf(const FocusSpanCopyRules::Plan &plan, const QString &id)
{
    // Four of the lists hold whole spans and have to be searched by id; removed and held are asked
    // for the id directly.
    const auto in = [&id](const QList<FocusSpan> &spans) {
        return std::any_of(spans.cbegin(), spans.cend(), [&id](const FocusSpan &s) { return s.id == id; });
    };
    if (in(plan.added))
        return Fate::added;
    if (in(plan.closing))
        return Fate::closing;
    if (plan.removed.contains(id))
        return Fate::removed;
    if (plan.held.contains(id))
        return Fate::held;
    if (in(plan.withheld))
        return Fate::withheld;
    if (in(plan.behind))
        return Fate::behind;
    return std::nullopt;
}

// Each case plans a single copy against a small table, then checks two things: the list the copy
// lands in, and whether doneWith names its id with and without a finished import.
TEST(FocusSpanCopyRules, EachCopyIsTakenOrLeftByHowFarTheTableHoldsItsSpan)
{
    using Removals = FocusHistoryDatabase::Removals;
    const double recent = now - day;
    // Fifteen days are 1,296,000 seconds, against 604,800 in seven days, so a span ending at old +
    // 60 is well past the retention used below.
    const double old = now - 15 * day;
    struct Case {
        const char *name;
        std::optional<FocusSpan> row; // the table's row of the span
        FocusSpan copy;
        // No value means the removals could not be read, which differs from Removals{}, read and
        // found empty. The second member counts from 1970 while spans count from the reference
        // date, hence the conversion in the cases that set it.
        std::optional<Removals> removals;
        // When true, the row is kept out of the table given to the plan and its id goes into the
        // deleting set instead.
        bool deleting;
        Fate fate;
        bool doneOnceImported; // the copy leaves focus-history.json once the import is on disk
        bool doneAtOnce;       // ... whatever the import
        // An id in the first list still lets the copy go, while one in the second keeps it: the
        // last two cases are both added and differ only in this.
        FocusHistoryDatabase::RowsMet met = {}; // what the import found in place of the copy
    };
    const QString id = uuid(7);
    // Against a closed row the ends decide: a copy ending at recent + 60 is held beside a row
    // ending at + 60 or + 90, but behind one ending at + 30. Against an open row a closed copy is
    // closing, even past the retention and with the removals unreadable.
    const Case cases[] = {
        {"a copy of a span the table lacks", std::nullopt, span(id, recent, recent + 60, pane()), Removals{}, false,
         Fate::added, true, false},
        {"the same, ended before the retention", std::nullopt, span(id, old, old + 60, pane()), Removals{}, false,
         Fate::removed, true, false},
        {"a copy of a span the history removed", std::nullopt, span(id, recent, recent + 60, pane()),
         Removals{{id}, {}}, false, Fate::held, true, true},
        {"a copy of a row whose deletion is pending", span(id, recent, recent + 60, pane()),
         span(id, recent, recent + 60, pane()), Removals{}, true, Fate::held, true, true},
        {"while what the history removed cannot be read", std::nullopt, span(id, recent, recent + 60, pane()),
         std::nullopt, false, Fate::withheld, false, false},
        {"a copy from before removals the carry could not read", std::nullopt, span(id, recent, recent + 60, pane()),
         Removals{{}, Date::fromReferenceSeconds(now).secondsSince1970()}, false, Fate::withheld, false, false},
        {"a copy from after them", std::nullopt, span(id, now + 10, now + 60, pane()),
         Removals{{}, Date::fromReferenceSeconds(now).secondsSince1970()}, false, Fate::added, true, false},
        {"a closed copy of an open row", span(id, recent, std::nullopt, pane()), span(id, recent, recent + 60, pane()),
         Removals{}, false, Fate::closing, true, false},
        {"a closed copy of an open row, ended before the retention", span(id, old, std::nullopt, pane()),
         span(id, old, old + 60, pane()), std::nullopt, false, Fate::closing, true, false},
        {"an open copy of an open row", span(id, recent, std::nullopt, pane()), span(id, recent, std::nullopt, pane()),
         Removals{}, false, Fate::held, true, true},
        {"an open copy of a closed row", span(id, recent, recent + 60, pane()), span(id, recent, std::nullopt, pane()),
         Removals{}, false, Fate::held, true, true},
        {"a closed copy of a row that ended as late", span(id, recent, recent + 60, pane()),
         span(id, recent, recent + 60, pane()), Removals{}, false, Fate::held, true, true},
        {"a closed copy of a row that ended later", span(id, recent, recent + 90, pane()),
         span(id, recent, recent + 60, pane()), Removals{}, false, Fate::held, true, true},
        {"a closed copy of a row that ended earlier", span(id, recent, recent + 30, pane()),
         span(id, recent, recent + 60, pane()), Removals{}, false, Fate::behind, false, false},
        // Rows this version cannot decode are not among the table's spans.
        {"a copy of a row that holds a newer version's span of it", std::nullopt,
         span(id, recent, recent + 60, pane()), Removals{}, false, Fate::added, true, false, {{id}, {}}},
        {"a copy of a row that holds no span of it", std::nullopt, span(id, recent, recent + 60, pane()), Removals{},
         false, Fate::added, false, false, {{}, {id}}},
    };
    const FocusHistoryStore::Retention week{FocusHistoryRetentionPolicy::sevenDays, 100000,
                                            Date::fromReferenceSeconds(now)};
    test::ScopedTimeZone zone("UTC");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Another span the table holds, for the copies to be weighed beside.
        QList<FocusSpan> table{span(uuid(1), recent - 600, recent - 500, pane())};
        // A row whose deletion is pending is left out here, so the held result has to come from
        // the deleting set and not from a matching row.
        if (c.row && !c.deleting)
            table.append(*c.row);
        const QSet<QString> deleting = c.deleting ? QSet<QString>{id} : QSet<QString>();
        const auto plan = FocusSpanCopyRules::plan(table, {c.copy}, c.removals, deleting, week);
        const auto fate = fateOf(plan, id);
        // A copy found in no list leaves fate empty, which equals no Fate, so the case fails and
        // prints "none".
        EXPECT_EQ(fate, c.fate) << (fate ? nameOf(*fate) : "none");
        EXPECT_EQ(plan.doneWith(c.met).contains(id), c.doneOnceImported);
        // With nullopt no import has finished, so only held copies are done; an added or closing
        // copy must stay until its import is on disk.
        EXPECT_EQ(plan.doneWith(std::nullopt).contains(id), c.doneAtOnce);
    }
}

// What a start shows: the table's rows with the closes and the added copies laid over
// them, in span order; a copy the import met a row of (one this version cannot decode)
// is not shown, as that row is not.
TEST(FocusSpanCopyRules, TheHistoryShownIsTheTableWithTheCopiesItTakes)
{
    const FocusSpan first = span(uuid(1), now - 500, now - 400, pane());
    const FocusSpan open = span(uuid(3), now - 300, std::nullopt, pane());
    // Shares its id with the open row, so the merged list must show one closed span in that place,
    // not two.
    const FocusSpan closed = span(uuid(3), now - 300, now - 200, pane());
    // Starts at now - 450, between the other two shown spans, and is handed over after the closed
    // copy, so the expected place proves the result is sorted.
    const FocusSpan added = span(uuid(2), now - 450, now - 420, pane());
    const FocusSpan metRow = span(uuid(4), now - 100, now - 50, pane());
    const auto plan = FocusSpanCopyRules::plan({first, open}, {closed, added, metRow}, FocusHistoryDatabase::Removals{},
                                               {}, std::nullopt);
    // The starts shown are now - 500, - 450 and - 300. The copy at now - 100 went into the plan
    // too, and only its id among the met rows keeps it out.
    EXPECT_EQ(FocusSpanCopyRules::merged({first, open}, plan, {uuid(4)}), (QList<FocusSpan>{first, added, closed}));
}

} // namespace
} // namespace qm
