/*
 * Checks the middle column of the history window: search, day headings, span and action rows, the
 * load-more footer, selection and hover. Input goes in through real key, mouse and hover events or
 * through the model, and the result is read from the model, the list's rows or the delegate's
 * description of what it paints. Rows are not widgets, so they are addressed by index; an index or
 * a widget pointer is good only until the rows or the view are replaced. The expected times rest
 * on the fixture's fixed `now`, which is noon.
 */
#include "history_window_test_support.h"

#include "ui/history/history_empty_state.h"
#include "ui/history/history_result_limit_footer.h"
#include "ui/history/history_search_field.h"
#include "ui/history/history_timeline_column.h"
#include "ui/history/history_timeline_delegate.h"
#include "ui/history/history_timeline_header.h"
#include "ui/history/history_timeline_list_model.h"
#include "ui/history/history_timeline_list_view.h"
#include "ui/history/history_window_view.h"
#include "history/history_time.h"
#include "ui/kit/single_line_label.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Kind = HistoryTimelineListModel::Kind;

class HistoryTimelineColumnTest : public test::HistoryUiTest {
protected:
    // Builds a new view each time it is called. The accessors below go through m_view and so
    // follow the new view, but a pointer stored from an earlier one does not.
    void open(QList<HistoryTimelineEntry> entries)
    {
        history.entries = std::move(entries);
        m_view = std::make_unique<HistoryWindowView>(modelDependencies(), theme());
        m_view->resize(1150, 700);
        m_view->show();
        m_view->reload();
        QCoreApplication::processEvents();
    }

    HistoryWindowModel &model() { return m_view->model(); }
    HistoryTimelineColumn *column() { return m_view->timelineColumn(); }
    HistoryTimelineListModel *rows() { return column()->rows(); }
    HistorySearchField *search() { return column()->header()->searchField(); }

    // A row is painted, not built from labels, so its wording is taken from the delegate's
    // drawing: first the texts, then the capsules in brackets, as in "[tmux]".
    QStringList rowTexts(int row) const
    {
        QStringList texts;
        const HistoryRowDrawing drawing = m_view->timelineColumn()->delegate()->drawing(row);
        for (const HistoryRowDrawing::Text &text : drawing.texts)
            texts.append(text.text);
        for (const HistoryRowDrawing::Capsule &capsule : drawing.capsules)
            texts.append(QStringLiteral("[") + capsule.label + QStringLiteral("]"));
        return texts;
    }

    // Heading rows sit between the others, so the nth span is not row n. Tests get the real row
    // numbers of one kind here, from top to bottom.
    QList<int> rowsOf(Kind kind)
    {
        QList<int> found;
        for (int row = 0; row < rows()->rowCount(); ++row) {
            if (rows()->kind(row) == kind)
                found.append(row);
        }
        return found;
    }

    std::unique_ptr<HistoryWindowView> m_view;
};

// `count` closed spans a quarter of an hour apart, newest first, in one project.
QList<HistoryTimelineEntry> manySpans(int count, Date now)
{
    QList<HistoryTimelineEntry> spans;
    // For i = 0 the span began 15 minutes ago and lasted 10; for i = 3 it began 60 minutes ago.
    // The first argument falls from `count` to 1 as the spans get older.
    for (int i = 0; i < count; ++i)
        spans.append(test::sampleSpan(count - i, now, 15 * (i + 1), 10, QStringLiteral("/work/api")));
    return spans;
}

TEST_F(HistoryTimelineColumnTest, TheSearchFieldAndTheEmptyStatesFollowTheTrimmedQuery)
{
    open({});
    EXPECT_EQ(search()->lineEdit()->placeholderText(), u"Search projects, files, commits, tools");
    EXPECT_FALSE(search()->clearButton()->isVisibleTo(column()));
    EXPECT_TRUE(column()->emptyState()->isVisibleTo(column()));
    EXPECT_EQ(column()->emptyState()->title(), u"No history for this view");

    QTest::keyClicks(search()->lineEdit(), QStringLiteral("   "));
    // The model keeps the query as typed. The clear button goes by this raw text, while filtering
    // and the empty state go by the trimmed one, so three spaces show the button but count as no
    // search.
    EXPECT_EQ(model().searchQuery(), u"   ");
    EXPECT_TRUE(search()->clearButton()->isVisibleTo(column())) << "a lone space counts";
    EXPECT_EQ(search()->clearButton()->accessibleName(), u"Clear search");
    EXPECT_EQ(column()->emptyState()->title(), u"No history for this view") << "spaces are no search";
    EXPECT_EQ(column()->emptyState()->systemImage(), u"tray");

    // Opens a second view whose search field starts empty, so the text typed below adds up to
    // three spaces followed by "zzz".
    open(test::sampleHistory(now));
    QTest::keyClicks(search()->lineEdit(), QStringLiteral("   "));
    EXPECT_TRUE(column()->listView()->isVisibleTo(column())) << "spaces filter nothing";
    QTest::keyClicks(search()->lineEdit(), QStringLiteral("zzz"));
    EXPECT_EQ(column()->emptyState()->title(), u"No matches");
    EXPECT_EQ(column()->emptyState()->message(),
              u"No history matches your search. Try a different term or clear the search.");
    model().setTimelineMode(HistoryTimelineMode::actions);
    EXPECT_EQ(column()->emptyState()->title(), u"No matches") << "the same state in both modes";
    // The list is empty because of the search, not because of the entry limit, so no footer
    // appears.
    EXPECT_FALSE(column()->footer()->isVisibleTo(column()));

    search()->clearButton()->click();
    EXPECT_EQ(model().searchQuery(), u"");
    EXPECT_EQ(search()->lineEdit()->text(), u"");
    EXPECT_TRUE(column()->listView()->isVisibleTo(column()));
}

TEST_F(HistoryTimelineColumnTest, DayHeadingsCountTheirRows)
{
    QList<HistoryTimelineEntry> spans = manySpans(4, now);
    // 26 hours before noon is 10:00 on the day before, which gives the list its second heading.
    spans.append(test::sampleSpan(1, now, 60 * 26, 10, QStringLiteral("/work/api")));
    spans.last().toolCallDelta = 1;
    spans.last().toolActivities = {{QStringLiteral("t"), spans.last().startedAt, QStringLiteral("Read"),
                                    QStringLiteral("a.md"), QStringLiteral("succeeded")}};
    open(spans);
    const QList<int> headings = rowsOf(Kind::heading);
    ASSERT_EQ(headings.size(), 2);
    EXPECT_EQ(rowTexts(headings[0]), (QStringList{"Today", "4 spans"}));
    EXPECT_EQ(rowTexts(headings[1]), (QStringList{"Yesterday", "1 span"}));
    model().setTimelineMode(HistoryTimelineMode::actions);
    // Only yesterday's span has an action. Today's four spans have none, so their heading
    // disappears in this mode instead of showing a zero.
    ASSERT_EQ(rowsOf(Kind::heading).size(), 1);
    EXPECT_EQ(rowTexts(rowsOf(Kind::heading)[0]), (QStringList{"Yesterday", "1 action"}));
}

TEST_F(HistoryTimelineColumnTest, ActionRowsShowATimeOnlyWhereItChangesAndMarkInferredTimes)
{
    HistoryTimelineEntry span = test::sampleSpan(1, now, 30, 20, QStringLiteral("/work/api"));
    // The span runs from 11:30 to 11:50, and `at` is 11:40. The tools run at 11:40:00, 11:40:10
    // and 11:42:00, so the first two share a minute. The commit carries no time of its own.
    const Date at = now.addingSeconds(-20 * 60);
    span.toolActivities = {{QStringLiteral("a"), at, QStringLiteral("Edit"), QStringLiteral("one"), QStringLiteral("s")},
                           {QStringLiteral("b"), at.addingSeconds(10), QStringLiteral("Bash"), QStringLiteral("two"),
                            QStringLiteral("s")},
                           {QStringLiteral("c"), at.addingSeconds(120), QStringLiteral("Read"), QStringLiteral("three"),
                            QStringLiteral("s")}};
    span.toolCallDelta = 3;
    span.commitActivities = {{QStringLiteral("k"), QStringLiteral("Fix the parser")}};
    span.commitDelta = 1;
    open({span});
    model().setTimelineMode(HistoryTimelineMode::actions);
    const QList<int> actions = rowsOf(Kind::action);
    ASSERT_EQ(actions.size(), 4);
    QStringList shown;
    for (int row : actions) {
        const HistoryActionEvent *event = rows()->action(row);
        const QStringList texts = rowTexts(row);
        // Formats the event's time as a row would and looks for it among the drawn texts. The next
        // line then checks that the painting agrees with what the list model says about this row.
        const bool timed = texts.contains(HistoryTime::row(event->timestamp));
        EXPECT_EQ(timed, rows()->showsTimestamp(row));
        EXPECT_EQ(texts.contains(QStringLiteral("Inferred")), !event->hasExactTimestamp) << event->primaryText.toStdString();
        shown.append(event->primaryText + (timed ? QStringLiteral(" @") : QString()));
    }
    // Newest first; Edit shares Bash's minute; the commit's time is inferred from its span.
    EXPECT_EQ(shown, (QStringList{"Read @", "Bash @", "Edit", "Fix the parser @"}));
}

TEST_F(HistoryTimelineColumnTest, SpanRowsNameTheirProjectAndSourceAndMoveTheSourceWhenScoped)
{
    // A length of 0 stands for a span that is still running: it reads "Now" instead of an end
    // time, its duration runs up to the present, and it gets the "Active" capsule. The variable
    // hides the fixture's method of the same name, hence `this->open` below.
    HistoryTimelineEntry open = test::sampleSpan(4, now, 5, 0, QStringLiteral("/work/api"));
    // With an empty path the row is titled "Unknown Project" and has no path line.
    HistoryTimelineEntry nowhere = test::sampleSpan(2, now, 60, 10, QString());
    HistoryTimelineEntry old = test::sampleSpan(1, now, 60 * 30, 10, QStringLiteral("/work/api"));
    old.focusSource = FocusSourceKind::codex;
    this->open({open, nowhere, old});
    const QList<int> spans = rowsOf(Kind::span);
    ASSERT_EQ(spans.size(), 3);
    // The character between the time and AM is a narrow no-break space (U+202F); an ordinary space
    // would not match.
    EXPECT_EQ(rowTexts(spans[0]),
              (QStringList{"api", "/work/api", "11:55\u202fAM - Now", "5m", "dev:0.0", "[tmux]", "[Active]"}));
    // Only the first four texts are compared; what follows them does not matter here.
    EXPECT_EQ(rowTexts(spans[1]).mid(0, 4), (QStringList{"Unknown Project", "11:00\u202fAM - 11:10\u202fAM", "10m",
                                                         "1 hr. ago"}));
    EXPECT_FALSE(rowTexts(spans[2]).contains(QStringLiteral("1 day ago"))) << "no relative time a day on";
    EXPECT_TRUE(rowTexts(spans[2]).contains(QStringLiteral("[Codex App]")));

    model().setSelectedProjectID(QStringLiteral("/work/api"));
    // Within one project the name would be the same on every row, so the rows drop it and the
    // column's title shows it instead. The source then comes last, where "[Active]" stood before.
    const QStringList scoped = rowTexts(rowsOf(Kind::span)[0]);
    EXPECT_FALSE(scoped.contains(QStringLiteral("api")));
    EXPECT_EQ(scoped.last(), u"[tmux]") << "the source ends the time line";
    EXPECT_EQ(column()->header()->titleLabel()->text(), u"api");
}

TEST_F(HistoryTimelineColumnTest, LoadMoreShowsOnlyWhileMoreSpansExist)
{
    // One span more than the 500 that are loaded at first, the smallest history that makes the
    // footer appear.
    open(manySpans(501, now));
    model().setSelectedDateRange(HistoryDateRangePreset::allTime);
    HistoryResultLimitFooter *footer = column()->footer();
    ASSERT_TRUE(footer->isVisibleTo(column()));
    EXPECT_EQ(footer->lineLabel()->text(), u"Showing 500 most recent focus spans.");
    EXPECT_TRUE(footer->loadMoreButton()->isVisibleTo(column()));
    EXPECT_EQ(footer->loadMoreButton()->accessibleName(), u"Load More");
    // Counted after the range change above, so only the read caused by the button is measured.
    const int queries = history.queries;
    footer->loadMoreButton()->click();
    EXPECT_EQ(history.queries, queries + 1);
    // The limit goes up by 500. All 501 spans now fit below it, so there is nothing more to load
    // and the footer hides.
    EXPECT_EQ(model().loadedEntryLimit(), 1000);
    EXPECT_EQ(model().entries().size(), 501);
    EXPECT_FALSE(footer->isVisibleTo(column()));
}

TEST_F(HistoryTimelineColumnTest, TheListKeepsItsWidgetsHoweverManyRowsItHolds)
{
    open(manySpans(5, now));
    const qsizetype few = m_view->findChildren<QWidget *>().size();
    model().setSelectedDateRange(HistoryDateRangePreset::allTime);
    history.entries = manySpans(1500, now);
    // Without a higher limit the reload would stop at 500 spans and the list would not grow as far
    // as the test needs.
    model().setLoadedEntryLimit(1500);
    m_view->reload();
    QCoreApplication::processEvents();
    // The day headings add rows of their own, so the count exceeds the 1500 spans.
    ASSERT_GT(rows()->rowCount(), 1500);
    // An unchanged number of widgets shows that rows are painted and that none creates a child
    // widget, which keeps long histories cheap.
    EXPECT_EQ(m_view->findChildren<QWidget *>().size(), few);
}

TEST_F(HistoryTimelineColumnTest, ArrowsStepTheModelsSelectionWithoutWrapping)
{
    open(manySpans(3, now));
    HistoryTimelineListView *list = column()->listView();
    const QList<QString> ids = model().orderedEntryIDs();
    // Loading selects the first row by itself, and the key presses below start from there.
    ASSERT_EQ(model().selectedEntryID(), ids[0]);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(model().selectedEntryID(), ids[0]) << "no wrap at the top";
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(model().selectedEntryID(), ids[2]);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(model().selectedEntryID(), ids[2]) << "no wrap at the bottom";

    HistoryTimelineEntry busy = test::sampleSpan(9, now, 5, 4, QStringLiteral("/work/web"));
    busy.commitActivities = {{QStringLiteral("k1"), QStringLiteral("One")}, {QStringLiteral("k2"), QStringLiteral("Two")}};
    busy.commitDelta = 2;
    // This replaces the view, so `list` and `ids` above belong to the old one. The list is
    // therefore fetched again for the next key press.
    open({busy});
    model().setTimelineMode(HistoryTimelineMode::actions);
    const QList<QString> actions = model().orderedActionIDs();
    ASSERT_EQ(model().selectedActionID(), actions[0]);
    QTest::keyClick(column()->listView(), Qt::Key_Down);
    EXPECT_EQ(model().selectedActionID(), actions[1]);
    // Both commits belong to one span, so stepping between them leaves the selected span as it
    // was.
    EXPECT_EQ(model().selectedEntryID(), busy.id);
}

TEST_F(HistoryTimelineColumnTest, AClickSelectsTheRowAndANewSelectionIsCentred)
{
    // 120 spans make a list much taller than the 700-pixel view, so a row in the middle has to be
    // scrolled to.
    open(manySpans(120, now));
    HistoryTimelineListView *list = column()->listView();
    const int target = rowsOf(Kind::span)[60];
    const QString id = rows()->entry(target)->id;
    model().setSelectedEntryID(id);
    // visualRect() is relative to the viewport as scrolled now, so its centre can be compared
    // directly with the viewport's middle.
    const QRect shown = list->visualRect(rows()->index(target));
    // Half a row plus one pixel of tolerance allows for scrolling that doesn't stop exactly at the
    // centre.
    EXPECT_NEAR(shown.center().y(), list->viewport()->height() / 2, shown.height() / 2 + 1);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);

    const int other = rowsOf(Kind::span)[61];
    // The row next to the centred one is certain to be in sight, so the click at its centre lands
    // on it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows()->index(other)).center());
    EXPECT_EQ(model().selectedEntryID(), rows()->entry(other)->id);

    model().setTimelineMode(HistoryTimelineMode::actions);
    model().setTimelineMode(HistoryTimelineMode::focus);
    // Read after the two mode switches, so any scrolling they cause is not mistaken for an effect
    // of the next line.
    const int scrolled = list->verticalScrollBar()->value();
    model().setSelectedActionID(QStringLiteral("not shown in this mode"));
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled) << "the other mode's selection does not scroll";
}

TEST_F(HistoryTimelineColumnTest, ARowsHoverFillFadesInUnderThePointerAndOutAfterIt)
{
    open(manySpans(3, now));
    HistoryTimelineListView *list = column()->listView();
    const QList<int> spans = rowsOf(Kind::span);
    ASSERT_GE(spans.size(), 2);
    // Sends hover events straight to the viewport, the widget that receives them in an item view,
    // so the real pointer plays no part.
    const auto hover = [list](QEvent::Type type, const QPoint &at) {
        QHoverEvent event(type, at, list->viewport()->mapToGlobal(at), QPointF(-1, -1));
        QCoreApplication::sendEvent(list->viewport(), &event);
    };
    const auto centre = [&](int row) { return list->visualRect(rows()->index(row)).center(); };

    hover(QEvent::HoverEnter, centre(spans[0]));
    EXPECT_EQ(list->hoveredRow(), spans[0]);
    // Checked before any events are processed, while the fade can't have completed yet.
    EXPECT_LT(list->hoverAmount(spans[0]), 1) << "fades in, never jumps on";
    ASSERT_TRUE(test::processEventsUntil([&] { return list->hoverAmount(spans[0]) == 1; }));

    // To the next row: the first fades out while the second fades in.
    hover(QEvent::HoverMove, centre(spans[1]));
    EXPECT_EQ(list->hoveredRow(), spans[1]);
    EXPECT_GT(list->hoverAmount(spans[0]), 0);
    // Each row has its own hover amount, so the test waits until the old row has reached 0 and the
    // new one 1.
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return list->hoverAmount(spans[0]) == 0 && list->hoverAmount(spans[1]) == 1; }));

    hover(QEvent::HoverLeave, QPoint(-1, -1));
    EXPECT_EQ(list->hoveredRow(), -1);
    ASSERT_TRUE(test::processEventsUntil([&] { return list->hoverAmount(spans[1]) == 0; }));

    // New rows drop every fade, so none lands on a row the pointer never touched.
    hover(QEvent::HoverEnter, centre(spans[0]));
    // The rows change while the first one is still fading in. The same index may then belong to
    // another span, so a fade that survived would light up the wrong row.
    history.entries = manySpans(4, now);
    m_view->reload();
    QCoreApplication::processEvents();
    // No leave event was sent: the reload itself forgets the hovered row, and it stays unset until
    // the next hover event.
    EXPECT_EQ(list->hoveredRow(), -1);
    EXPECT_EQ(list->hoverAmount(spans[0]), 0);
}

} // namespace
} // namespace qm
