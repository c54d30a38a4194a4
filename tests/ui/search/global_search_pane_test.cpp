// The sidebar's global search pane: what it shows for a query (hints, count line,
// sections, the repository search's progress, the no-match line), how results are
// chosen (click, Return) and closed (Back), and its repository search following it
// being shown and hidden. Over demo mode's launch data, with an `rg` of the test's.

#include "search/global_search_results.h"
#include "store/sidebar_store_state.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "ui/kit/symbol_icon.h"
#include "ui/search/global_search_back_button.h"
#include "ui/search/global_search_empty_state.h"
#include "ui/search/global_search_field.h"
#include "ui/search/global_search_pane.h"
#include "ui/search/global_search_pane_header.h"
#include "ui/search/global_search_pane_model.h"
#include "ui/search/global_search_results_list.h"
#include "ui/search/global_search_results_list_model.h"
#include "ui/search/global_search_row_delegate.h"
#include "ui/theme/theme_catalog.h"
#include "ui/theme_test_support.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtTest/QSignalSpy>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Kind = GlobalSearchPaneRow::Kind;

// Tests the search pane in layers: the rows computed for a query, the list model that holds them,
// and the whole widget with mouse and keyboard. This helper makes a result that opens a file, or
// an inert one that is listed but has no selection; much of what follows turns on that difference.
// The widget tests share a fixture whose store runs on demo data and whose `rg` is a shell script,
// so result counts are fixed and repository searches can be counted. They call show() and type()
// first, then wait with settled() where the outcome depends on the repository search being over.
SearchResult result(SearchResultKind kind, const QString &title, bool selectable)
{
    SearchResult made{kind, title, std::nullopt, std::nullopt, std::nullopt};
    if (selectable)
        made.selection = GlobalSearchSelection{GlobalSearchSelection::File{QStringLiteral("/p/") + title, {}, {}}};
    return made;
}

// In the expected rows the two numbers after the kind are the section and the result within it, -1
// where there is none. So {result, 0, 1, 2} is the second result of the first section. The last
// number is 16 for a header or the no-match line, 6 for a section's first result and 2 for the one
// after it.
TEST(GlobalSearchPaneContent, RowsForAQuery)
{
    const QList<SearchSection> two{
        {QStringLiteral("Files"), {result(SearchResultKind::file, "a", true), result(SearchResultKind::file, "b", true)}},
        {QStringLiteral("Agent Todo"), {result(SearchResultKind::todo, "c", false)}},
    };
    const QList<SearchSection> one{{QStringLiteral("Agent Todo"), {result(SearchResultKind::todo, "c", false)}}};
    struct Case {
        const char *name;
        QString query;
        QList<SearchSection> sections;
        bool searching;
        bool emptyState;
        QList<GlobalSearchPaneRow> rows;
        QString count;
        QString noMatch;
    };
    // The table pins two rules that are easy to break: a query of only white space counts as blank
    // even while searching, and a miss is claimed only once the search is over. "  foo \n" is also
    // quoted back trimmed, as "foo".
    const QList<Case> cases{
        {"blank", QString(), {}, false, true, {}, QString(), QString()},
        {"spaces and newlines", QStringLiteral("  \n\t "), {}, true, true, {}, QString(), QString()},
        {"a miss", QStringLiteral("  foo \n"), {}, false, false,
         {{Kind::countLine, -1, -1, 0}, {Kind::noMatch, -1, -1, 16}}, "0 results", "No matches for \"foo\""},
        {"nothing yet, searching", QStringLiteral("foo"), {}, true, false, {{Kind::countLine, -1, -1, 0}},
         "0 results", QString()},
        {"one inert result", QStringLiteral("c"), one, false, false,
         {{Kind::countLine, -1, -1, 0}, {Kind::sectionHeader, 0, -1, 16}, {Kind::result, 0, 0, 6}}, "1 result",
         QString()},
        {"two sections", QStringLiteral("x"), two, true, false,
         {{Kind::countLine, -1, -1, 0},
          {Kind::sectionHeader, 0, -1, 16},
          {Kind::result, 0, 0, 6},
          {Kind::result, 0, 1, 2},
          {Kind::sectionHeader, 1, -1, 16},
          {Kind::result, 1, 0, 6}},
         "3 results", QString()},
    };
    for (const Case &c : cases) {
        const GlobalSearchPaneContent content = GlobalSearchPaneContent::make(c.query, c.sections, c.searching);
        EXPECT_EQ(content.showsEmptyState, c.emptyState) << c.name;
        EXPECT_EQ(content.rows, c.rows) << c.name;
        EXPECT_EQ(content.countText, c.count) << c.name;
        // A running search shows no progress while the hints are up, as in the case of spaces and
        // newlines.
        EXPECT_EQ(content.showsProgress, c.searching && !c.emptyState) << c.name;
        EXPECT_EQ(content.noMatchText, c.noMatch) << c.name;
    }
    EXPECT_EQ(GlobalSearchPaneText::countText(7), "7 results");
}

TEST(GlobalSearchPaneContent, EverySymbolHasAPicture)
{
    QStringList symbols{QStringLiteral("chevron.left")};
    // Walks the kinds by number from 0 and takes focusHistory as the last one. A kind placed after
    // it would not be covered until this bound moves.
    for (int kind = 0; kind <= int(SearchResultKind::focusHistory); ++kind)
        symbols.append(searchResultIconName(SearchResultKind(kind)));
    for (const GlobalSearchPaneText::Hint &hint : GlobalSearchPaneText::hints())
        symbols.append(hint.symbol);
    EXPECT_EQ(GlobalSearchPaneText::hints().size(), 5);
    for (const QString &symbol : symbols)
        EXPECT_TRUE(SymbolIcon::exists(symbol)) << symbol.toStdString();
}

// A reset makes a view drop its scroll position and current row, so the model should reset only
// when the rows or their texts change. A mere progress change has to arrive as dataChanged.
TEST(GlobalSearchResultsListModel, SameRowsRepaintOtherTextsStartOver)
{
    GlobalSearchResultsListModel rows;
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy repaints(&rows, &QAbstractItemModel::dataChanged);
    rows.setContent(GlobalSearchPaneContent::make(QStringLiteral("foo"), {}, false), {});
    // Another miss has the same rows but its own text.
    rows.setContent(GlobalSearchPaneContent::make(QStringLiteral("bar"), {}, false), {});
    // One reset for each miss. Both have the same two rows, so comparing rows alone would have
    // left "foo" on screen.
    EXPECT_EQ(resets.size(), 2);
    EXPECT_EQ(rows.index(1).data().toString(), "No matches for \"bar\"");
    // Only the progress differs: the count line is repainted in place.
    const QList<SearchSection> sections{{QStringLiteral("Files"), {result(SearchResultKind::file, "a", true)}}};
    rows.setContent(GlobalSearchPaneContent::make(QStringLiteral("a"), sections, true), sections);
    rows.setContent(GlobalSearchPaneContent::make(QStringLiteral("a"), sections, false), sections);
    // The third reset came with the new rows for "a"; ending the search added only a repaint.
    EXPECT_EQ(resets.size(), 3);
    EXPECT_EQ(repaints.size(), 1);
    EXPECT_EQ(rows.index(0).data().toString(), "1 result");
    // Row 0 is the count line, row 1 the header and row 2 the file, the only one of them that can
    // be picked.
    EXPECT_FALSE(rows.flags(rows.index(0)).testFlag(Qt::ItemIsEnabled));
    EXPECT_TRUE(rows.flags(rows.index(2)).testFlag(Qt::ItemIsEnabled));
}

// An `rg` first on PATH that logs a line per run and answers from its shell `body`.
class StandInRg {
public:
    // The log line is written before the body runs, so a run counts as soon as it starts, even if
    // the body never returns.
    explicit StandInRg(const QString &body)
    {
        const QString folder = test::makeTempFolder(QStringLiteral("pane-rg"));
        m_log = folder + QStringLiteral("/runs.log");
        const QString script = folder + QStringLiteral("/rg");
        // Both arguments go in with one arg() call, so a "%1" inside the body would stay as it is.
        test::writeFile(script, QStringLiteral("#!/bin/sh\necho run >> '%1'\n%2\n").arg(m_log, body).toUtf8());
        // Without the execute permission the PATH lookup would pass over the script.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The old PATH stays behind the folder, so the script's body can still find commands such
        // as sleep.
        m_path.emplace("PATH", (folder + u':' + qEnvironmentVariable("PATH")).toUtf8());
    }

    // Counts lines, one for each start. Before the first run there is no log yet, and the tests
    // count on 0 then.
    qsizetype runs() const { return test::readFile(m_log).count('\n'); }

private:
    QString m_log;
    // Optional because the value depends on the folder, which is made in the constructor's body.
    std::optional<test::ScopedEnvironmentVariable> m_path;
};

class GlobalSearchPaneTest : public ::testing::Test {
protected:
    // Leaves the window hidden, so each test decides when the pane is first shown.
    void SetUp() override
    {
        store.set<SidebarStoreField::IsDemoModeEnabled>(true);
        window.resize(400, 760);
        pane = new GlobalSearchPane(
            store, [this](const GlobalSearchSelection &selection) { selections.append(selection); },
            [this] { ++closes; }, *theme, &window);
        // The window has no layout, so the pane must be sized by hand.
        pane->setGeometry(window.rect());
    }

    void show()
    {
        window.show();
        QCoreApplication::processEvents();
    }

    void type(const QString &text)
    {
        // Replaces the whole query in one step instead of key by key, so earlier text never mixes
        // in.
        field()->setText(text);
        QCoreApplication::processEvents();
    }

    QLineEdit *field() const { return pane->header()->field()->lineEdit(); }
    GlobalSearchResultsList *list() const { return pane->results(); }
    const GlobalSearchResultsListModel &rows() const { return list()->rows(); }
    QString rowText(int row) const { return rows().index(row).data().toString(); }
    // Returns -1 when no such row follows. Passing the last hit plus one as `from` walks through
    // all rows of a kind.
    int rowOf(Kind kind, int from = 0) const
    {
        for (int row = from; row < rows().rowCount(); ++row) {
            if (rows().row(row).kind == kind)
                return row;
        }
        return -1;
    }
    int inertResultRow() const
    {
        for (int row = 0; row < rows().rowCount(); ++row) {
            // Headers and the count line have no result, so they are not mistaken for inert
            // results.
            if (rows().result(row) && !rows().isSelectable(row))
                return row;
        }
        return -1;
    }
    // The middle of a row's own area, in the list's viewport.
    QPoint rowCentre(int row) const
    {
        // The row has to be scrolled into view before its rectangle is read, or the point could
        // lie outside the viewport and a click there would miss.
        list()->scrollTo(rows().index(row));
        QCoreApplication::processEvents();
        return list()->visualRect(rows().index(row)).center();
    }
    static bool settled(const GlobalSearchPane &pane)
    {
        // False means the search was still running when the wait ran out, which is why callers
        // ASSERT on it.
        return test::processEventsUntil([&] { return !pane.model().isSearchingRepo(); }, 30000);
    }

    // Declared first so that PATH already leads to the script when the store and the pane are
    // made. Exit code 1 is how `rg` says that it found nothing, so the repository search ends at
    // once and adds no results.
    StandInRg rg{QStringLiteral("exit 1")};
    test::StoreFixture fixture;
    SidebarStore &store = fixture.headless();
    QString themeFolder = test::makeTempFolder(QStringLiteral("pane-theme"));
    std::unique_ptr<ThemeManager> theme = test::makeThemeManager(test::themeEnvironment(themeFolder));
    // Declared after the store and the theme, so it is destroyed before them and takes the pane,
    // its child, along while both still exist.
    QWidget window;
    GlobalSearchPane *pane = nullptr;
    QList<GlobalSearchSelection> selections;
    int closes = 0;
};

TEST_F(GlobalSearchPaneTest, ShownBlankItPutsTheCaretInTheFieldAndExplains)
{
    show();
    EXPECT_EQ(window.focusWidget(), field());
    EXPECT_EQ(field()->placeholderText(), "Search files, commits, tools, config, todo");
    EXPECT_FALSE(pane->showsResults());
    EXPECT_TRUE(pane->emptyState()->isVisible());
    const auto heading = pane->emptyState()->findChild<QLabel *>(QStringLiteral("emptyStateHeading"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), "Search across the current project context.");
    QStringList hints;
    // The hints are found by their shared object name, so renaming it in the pane would leave this
    // list empty.
    for (QLabel *hint : pane->emptyState()->findChildren<QLabel *>(QStringLiteral("searchHintRow")))
        hints.append(hint->text());
    ASSERT_EQ(hints.size(), 5);
    EXPECT_EQ(hints.first(), "Open matching files in the windowed inspector.");

    // Spaces and newlines are still blank.
    type(QStringLiteral("   "));
    EXPECT_FALSE(pane->showsResults());
    EXPECT_EQ(pane->header()->title()->text(), "Search");
}

TEST_F(GlobalSearchPaneTest, ResultsCountEveryRowAndAMissSaysSo)
{
    show();
    type(QStringLiteral("demo"));
    // While the search runs the count line carries a progress text as well, so the exact texts
    // below hold only once it has settled.
    ASSERT_TRUE(settled(*pane));
    QCoreApplication::processEvents();
    ASSERT_TRUE(pane->showsResults());
    // The number counts results, not rows: with the nine headers found below and the count line
    // itself, the list has 26 rows.
    EXPECT_EQ(rowText(0), "16 results");
    EXPECT_EQ(rowText(1), "Files, 1");
    EXPECT_EQ(rows().result(2)->title, "DemoMode.swift");
    EXPECT_EQ(rowOf(Kind::noMatch), -1);
    int headers = 0;
    // Each round resumes one row past the last header, and the -1 from rowOf() ends the loop.
    for (int row = rowOf(Kind::sectionHeader); row >= 0; row = rowOf(Kind::sectionHeader, row + 1))
        ++headers;
    EXPECT_EQ(headers, 9);
    EXPECT_GE(inertResultRow(), 0) << "todo, config and history rows open nothing but are listed";

    type(QStringLiteral("  foo "));
    ASSERT_TRUE(settled(*pane));
    QCoreApplication::processEvents();
    ASSERT_EQ(rows().rowCount(), 2);
    EXPECT_EQ(rowText(0), "0 results");
    EXPECT_EQ(rowText(1), "No matches for \"foo\"");
    EXPECT_FALSE(list()->isProgressTurning());
}

TEST_F(GlobalSearchPaneTest, WhileTheRepoSearchRunsNoMissIsClaimed)
{
    // Made after the fixture's script, so its folder comes first on PATH. With exec the shell
    // becomes the sleep, so stopping the process leaves no child behind.
    StandInRg slow(QStringLiteral("exec sleep 30"));
    show();
    type(QStringLiteral("nowhere-to-be-found"));
    // Waits for the log line, which proves that the search has really started and is not merely
    // queued.
    ASSERT_TRUE(test::processEventsUntil([&] { return slow.runs() == 1; }, 30000));
    QCoreApplication::processEvents();
    // Only the count line: a "No matches" row at this point could still be proved wrong by the
    // search.
    ASSERT_EQ(rows().rowCount(), 1);
    EXPECT_EQ(rowText(0), "0 results, Searching repo content\u2026");
    EXPECT_TRUE(list()->isProgressTurning());
}

TEST_F(GlobalSearchPaneTest, OnlyResultsThatOpenSomethingHighlightAndAnswerClicks)
{
    show();
    type(QStringLiteral("demo"));
    ASSERT_TRUE(settled(*pane));
    QCoreApplication::processEvents();
    const int file = rowOf(Kind::result);
    const int inert = inertResultRow();
    ASSERT_GE(file, 0);
    ASSERT_GE(inert, 0);
    // The colour near a row's trailing end (clear of its texts), with the pointer away
    // and then over it.
    const auto fillAwayAndOver = [&](int row) {
        // Comes before the rectangle is read, because it may scroll the list and move the row.
        const QPoint centre = rowCentre(row);
        const QRect item = list()->visualRect(rows().index(row));
        const QPoint probe(item.right() - GlobalSearchRowDelegate::listPadding - 4, centre.y());
        // Parks the pointer in the corner first, so the first picture can't show a highlight left
        // by an earlier move.
        QTest::mouseMove(list()->viewport(), QPoint(1, 1));
        QCoreApplication::processEvents();
        const QColor away = list()->viewport()->grab().toImage().pixelColor(probe);
        QTest::mouseMove(list()->viewport(), centre);
        QCoreApplication::processEvents();
        return std::pair(away, list()->viewport()->grab().toImage().pixelColor(probe));
    };
    const auto [fileAway, fileOver] = fillAwayAndOver(file);
    EXPECT_NE(fileAway, fileOver);
    const auto [inertAway, inertOver] = fillAwayAndOver(inert);
    EXPECT_EQ(inertAway, inertOver);

    // The inert row is clicked first, so the empty list shows that this click did nothing; after
    // the file's click it could only be told by counting.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowCentre(inert));
    EXPECT_TRUE(selections.isEmpty());
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowCentre(file));
    ASSERT_EQ(selections.size(), 1);
    EXPECT_EQ(selections[0], *rows().result(file)->selection);
    // Picking a result doesn't close the pane by itself; that is left to whoever handles the
    // selection.
    EXPECT_EQ(closes, 0);
}

TEST_F(GlobalSearchPaneTest, ReturnOpensTheFirstResultThatOpensSomethingAndBackCloses)
{
    show();
    type(QStringLiteral("demo"));
    // Pressed without waiting for the repository search: results from the demo data are there
    // already, and Return must work on those.
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(selections.size(), 1);
    EXPECT_EQ(selections[0], *pane->model().firstSelectableResult());
    EXPECT_EQ(field()->text(), "demo") << "the pane leaves its query to the host";

    // Results that open nothing: Return does nothing.
    type(QStringLiteral("PostToolUse"));
    // Shows that the query does find something, so Return is ignored because the results are inert
    // and not because there are none.
    ASSERT_FALSE(pane->model().sections().isEmpty());
    ASSERT_FALSE(pane->model().firstSelectableResult());
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(selections.size(), 1);

    QTest::mouseClick(pane->header()->backButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(selections.size(), 1);
}

TEST_F(GlobalSearchPaneTest, AThemeOrTextSizeChangeRestylesAtOnce)
{
    show();
    type(QStringLiteral("demo"));
    // Stays valid after the restyling, since the query and with it the rows don't change. Heights
    // and sizes are taken now for comparison.
    const int row = rowOf(Kind::result);
    const int rowHeight = list()->visualRect(rows().index(row)).height();
    const double fieldSize = QFontInfo(field()->font()).pixelSize();

    theme->setSelectedThemeID(ThemeCatalog::codexLight().id);
    // Doubles whatever size is set, so the test doesn't depend on the default. The field must
    // follow to within a pixel.
    theme->setFontSize(theme->settings().fontSize * 2);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->palette().color(QPalette::Text), theme->current().text1);
    EXPECT_NEAR(QFontInfo(field()->font()).pixelSize(), 2 * fieldSize, 1);
    // A row 30 pixels high would have to grow past 45, which a height kept from before the change
    // can't do.
    EXPECT_GT(list()->visualRect(rows().index(row)).height(), rowHeight * 3 / 2) << "rows measured again";
}

TEST_F(GlobalSearchPaneTest, HidingDropsTheRepoSearchAndShowingQueuesItAgain)
{
    show();
    type(QStringLiteral("launch"));
    // Comes before the search's wait is over, so the search is still queued and has not started
    // `rg`.
    pane->hide();
    // The search's wait (0.18 s) passes twice: nothing runs.
    QElapsedTimer waited;
    waited.start();
    // Twice 180 ms is 360, so at 400 ms a search that had survived the hiding would have shown up
    // in the log.
    test::processEventsUntil([&] { return waited.elapsed() > 400; });
    EXPECT_EQ(rg.runs(), 0);

    pane->show();
    // True as soon as the pane is shown, before `rg` starts, so no miss is claimed in between. The
    // query was not typed again.
    EXPECT_TRUE(pane->model().isSearchingRepo());
    ASSERT_TRUE(test::processEventsUntil([&] { return rg.runs() == 1; }, 30000));
    EXPECT_EQ(window.focusWidget(), field());
}

} // namespace
} // namespace qm
