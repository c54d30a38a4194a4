/*
 * Checks the sidebar that narrows the history by range, project, source and activity. Each test
 * opens a view on a given history, clicks or toggles rows found by object name, and compares both
 * the model's selection and the rows then shown. The history's query counter tells choices that
 * read the history again from those that don't. Because a choice rebuilds the rows, they are
 * looked up afresh after it instead of being kept.
 */
#include "history_window_test_support.h"

#include "ui/history/history_filters_sidebar.h"
#include "ui/history/history_pill_row_button.h"
#include "ui/history/history_section.h"
#include "ui/history/history_section_heading.h"
#include "ui/history/history_window_view.h"
#include "ui/kit/single_line_label.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace qm {
namespace {

class HistoryFiltersSidebarTest : public test::HistoryUiTest {
protected:
    // Can be called again within a test: it replaces the view, so widget pointers taken from the
    // earlier one must not be used afterwards. Events are processed at the end so that the rows
    // exist and have their final positions.
    void open(QList<HistoryTimelineEntry> entries)
    {
        history.entries = std::move(entries);
        m_view = std::make_unique<HistoryWindowView>(modelDependencies(), theme());
        m_view->resize(1150, 900);
        m_view->show();
        m_view->reload();
        QCoreApplication::processEvents();
    }

    HistoryWindowModel &model() { return m_view->model(); }
    // The row as it is shown now (rows are built again after each change).
    HistoryPillRowButton *row(const QString &name)
    {
        QCoreApplication::processEvents();
        // Gives null when no row has that object name; text() handles that case, while tests that
        // click expect the row to be there.
        return m_view->filtersSidebar()->findChild<HistoryPillRowButton *>(name);
    }
    // Reads one named label inside a row, which may be of either label class. A missing row or
    // label gives a marker string, so the comparison fails with a readable message instead of
    // dereferencing null.
    QString text(const QString &rowName, const QString &part)
    {
        HistoryPillRowButton *button = row(rowName);
        if (!button)
            return QStringLiteral("<no row>");
        if (auto *label = button->findChild<SingleLineLabel *>(part))
            return label->text();
        if (auto *label = button->findChild<QLabel *>(part))
            return label->text();
        return QStringLiteral("<no part>");
    }
    // Lists the accessible names of the rows whose object name starts with `prefix`, from top to
    // bottom, adding " *" to selected ones, as in "web *".
    QStringList rowsNamed(const QString &prefix)
    {
        QCoreApplication::processEvents();
        QList<HistoryPillRowButton *> found = m_view->filtersSidebar()->findChildren<HistoryPillRowButton *>();
        // findChildren() follows the object tree, not the screen. Rows may have different parents,
        // so their heights are compared in window coordinates.
        std::sort(found.begin(), found.end(), [](const QWidget *a, const QWidget *b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        QStringList names;
        for (const HistoryPillRowButton *button : found) {
            if (button->objectName().startsWith(prefix))
                names.append(button->accessibleName() + (button->isSelectedRow() ? QStringLiteral(" *") : QString()));
        }
        return names;
    }

    std::unique_ptr<HistoryWindowView> m_view;
};

TEST_F(HistoryFiltersSidebarTest, ARowsHoverFillFadesInAndOut)
{
    HistoryPillRowButton row(false, theme());
    row.resize(200, 28);
    row.show();
    // The enter event is made by hand, so the test doesn't depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(row.isHovering());
    // Read before any events are processed, so the fade has had no chance to finish; a value of 1
    // here would mean the fill appeared at once.
    EXPECT_LT(row.hoverAmount(), 1) << "fades in, never jumps on";
    // Compared exactly: the fade has to end on 1, not merely near it, and below on 0.
    ASSERT_TRUE(test::processEventsUntil([&] { return row.hoverAmount() == 1; }));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&row, &leave);
    EXPECT_FALSE(row.isHovering());
    EXPECT_GT(row.hoverAmount(), 0) << "fades out, never jumps off";
    ASSERT_TRUE(test::processEventsUntil([&] { return row.hoverAmount() == 0; }));
}

TEST_F(HistoryFiltersSidebarTest, FourSectionsWithHeadingsThatFollowTheUppercaseSetting)
{
    theme().setUppercaseHeaders(true);
    open({});
    QList<HistorySection *> sections = m_view->filtersSidebar()->findChildren<HistorySection *>();
    // The child order need not be the visual order, so the sections are sorted by their top edge
    // before their titles are compared.
    std::sort(sections.begin(), sections.end(),
              [](const QWidget *a, const QWidget *b) { return a->geometry().top() < b->geometry().top(); });
    QStringList titles;
    for (const HistorySection *section : sections) {
        titles.append(section->heading()->text());
        EXPECT_NEAR(section->heading()->displayedFont().letterSpacing(), 0.6, 0.01);
    }
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // list at its commas into further macro arguments.
    EXPECT_EQ(titles, (QStringList{"RANGE", "PROJECTS", "SOURCES", "ACTIVITY"}));
    EXPECT_EQ(rowsNamed(QStringLiteral("HistoryFilterRange:")),
              (QStringList{"Today", "Last 7 Days", "Last 30 Days", "Last 90 Days *", "All Time"}));
    EXPECT_EQ(rowsNamed(QStringLiteral("HistoryFilterEvent:")),
              (QStringList{"All Activity *", "Commits", "Files", "Tools", "Todos", "Goals", "Processes"}));

    // Changed while the view is open, so this covers headings that already exist, not just newly
    // built ones.
    theme().setUppercaseHeaders(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->filtersSidebar()->findChild<HistorySection *>()->heading()->text(), u"Range");
}

TEST_F(HistoryFiltersSidebarTest, ProjectsCountTheirSpansAndTheirTime)
{
    open({});
    EXPECT_EQ(rowsNamed(QStringLiteral("HistoryFilterProject:")), QStringList{"All Projects *"});
    EXPECT_EQ(text(QStringLiteral("HistoryFilterProject:AllProjects"), QStringLiteral("subtitle")), u"0 tracked");
    EXPECT_EQ(text(QStringLiteral("HistoryFilterProject:AllProjects"), QStringLiteral("figure")), u"0m");

    // The two numbers after `now` are how many minutes ago the span began and how many minutes it
    // lasted. Here 30 + 30 + 45 = 105 minutes, shown as 1h 45m.
    open({test::sampleSpan(3, now, 100, 30, QStringLiteral("/work/api")),
          test::sampleSpan(2, now, 200, 30, QStringLiteral("/work/api")),
          test::sampleSpan(1, now, 300, 45, QStringLiteral("/work/web"))});
    EXPECT_EQ(rowsNamed(QStringLiteral("HistoryFilterProject:")), (QStringList{"All Projects *", "api", "web"}));
    // "tracked" counts projects, not spans: three spans in two folders give 2.
    EXPECT_EQ(text(QStringLiteral("HistoryFilterProject:AllProjects"), QStringLiteral("subtitle")), u"2 tracked");
    EXPECT_EQ(text(QStringLiteral("HistoryFilterProject:AllProjects"), QStringLiteral("figure")), u"1h 45m");
    EXPECT_EQ(text(QStringLiteral("HistoryFilterProject:/work/api"), QStringLiteral("subtitle")), u"2 spans");
    EXPECT_EQ(text(QStringLiteral("HistoryFilterProject:/work/web"), QStringLiteral("subtitle")), u"1 span");
    EXPECT_EQ(text(QStringLiteral("HistoryFilterProject:/work/web"), QStringLiteral("figure")), u"45m");

    row(QStringLiteral("HistoryFilterProject:/work/web"))->click();
    // A project is identified by its full path, while its row shows the last part, "web".
    EXPECT_EQ(model().selectedProjectID(), u"/work/web");
    EXPECT_EQ(rowsNamed(QStringLiteral("HistoryFilterProject:")), (QStringList{"All Projects", "api", "web *"}));
    row(QStringLiteral("HistoryFilterProject:/work/web"))->click();
    EXPECT_EQ(model().selectedProjectID(), u"/work/web") << "clicking the selected project keeps it";
    row(QStringLiteral("HistoryFilterProject:AllProjects"))->click();
    // Choosing "All Projects" clears the selection to nullopt; there is no special ID for it in
    // the model.
    EXPECT_EQ(model().selectedProjectID(), std::nullopt);
}

TEST_F(HistoryFiltersSidebarTest, SourcesAreTheThreeVisibleOnesAndTheLastSelectedStays)
{
    open(test::sampleHistory(now));
    EXPECT_EQ(rowsNamed(QStringLiteral("HistoryFilterSource:")),
              (QStringList{"tmux *", "Claude Desktop *", "Codex App *"}));
    // Taken after open(), so the reads made while opening don't count.
    int queries = history.queries;
    row(QStringLiteral("HistoryFilterSource:tmux"))->click();
    row(QStringLiteral("HistoryFilterSource:claudeDesktop"))->click();
    // Each of the two clicks reads the history once. The += also moves the baseline on, so the
    // checks below compare against the new count.
    EXPECT_EQ(history.queries, queries += 2);
    EXPECT_EQ(rowsNamed(QStringLiteral("HistoryFilterSource:")), (QStringList{"tmux", "Claude Desktop", "Codex App *"}));
    // Codex is the last source still selected, so this click would leave none; the model refuses
    // it.
    row(QStringLiteral("HistoryFilterSource:codex"))->click();
    EXPECT_EQ(model().selectedSources(), QSet<FocusSourceKind>{FocusSourceKind::codex});
    EXPECT_EQ(history.queries, queries) << "the only source stays, and nothing reloads";
    // A click on a checkable button flips its checked state by itself, so the row must be put back
    // in step with the model.
    EXPECT_TRUE(row(QStringLiteral("HistoryFilterSource:codex"))->isChecked());

    row(QStringLiteral("HistoryFilterRange:last90Days"))->click();
    EXPECT_EQ(history.queries, queries) << "the selected range changes nothing";
    row(QStringLiteral("HistoryFilterRange:today"))->click();
    EXPECT_EQ(model().selectedDateRange(), HistoryDateRangePreset::today);
    EXPECT_EQ(history.queries, queries + 1);
    row(QStringLiteral("HistoryFilterEvent:commits"))->click();
    EXPECT_EQ(model().selectedEventFilter(), HistoryEventFilter::commits);
    // Still the one query of the range change: the activity filter takes effect without reading
    // the history again.
    EXPECT_EQ(history.queries, queries + 1);
}

// Assistive tools "toggle" checkable controls, which would flip the row without asking
// the model; a toggle chooses through the model like a click.
TEST_F(HistoryFiltersSidebarTest, AssistiveToolsChooseThroughTheModel)
{
    open(test::sampleHistory(now));
    // Performs a named accessibility action on a widget, first asserting that the widget offers
    // it. A failed ASSERT leaves just this lambda, and the test goes on to its next check.
    const auto act = [](QWidget *widget, const QString &action) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(accessible && accessible->actionInterface());
        ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(action));
        accessible->actionInterface()->doAction(action);
    };
    const QString toggle = QAccessibleActionInterface::toggleAction();

    act(row(QStringLiteral("HistoryFilterRange:allTime")), toggle);
    EXPECT_EQ(model().selectedDateRange(), HistoryDateRangePreset::allTime);
    EXPECT_EQ(rowsNamed(QStringLiteral("HistoryFilterRange:")),
              (QStringList{"Today", "Last 7 Days", "Last 30 Days", "Last 90 Days", "All Time *"}));
    // Looked up again, because the first toggle changed the range and the rows were rebuilt.
    HistoryPillRowButton *allTime = row(QStringLiteral("HistoryFilterRange:allTime"));
    act(allTime, toggle); // the chosen range stays chosen
    EXPECT_EQ(model().selectedDateRange(), HistoryDateRangePreset::allTime);
    // The second toggle would uncheck a plain checkable button; the row has to stay checked
    // because the model's range did not change.
    EXPECT_TRUE(row(QStringLiteral("HistoryFilterRange:allTime"))->isChecked());

    act(row(QStringLiteral("HistoryFilterSource:tmux")), toggle);
    // Sources are a set, so toggling a selected one removes it, whereas ranges and activities
    // replace the earlier choice.
    EXPECT_FALSE(model().selectedSources().contains(FocusSourceKind::tmux));
    act(row(QStringLiteral("HistoryFilterEvent:tools")), toggle);
    EXPECT_EQ(model().selectedEventFilter(), HistoryEventFilter::tools);
    EXPECT_TRUE(row(QStringLiteral("HistoryFilterEvent:tools"))->isChecked());

    // The mode buttons are not part of the filter rows, so they are searched for in the whole
    // view. These pointers are kept across the toggles below.
    auto *actions = m_view->findChild<QAbstractButton *>(QStringLiteral("HistoryModeButton:actions"));
    auto *focus = m_view->findChild<QAbstractButton *>(QStringLiteral("HistoryModeButton:focus"));
    ASSERT_TRUE(actions && focus);
    act(actions, toggle);
    EXPECT_EQ(model().timelineMode(), HistoryTimelineMode::actions);
    EXPECT_TRUE(actions->isChecked());
    EXPECT_FALSE(focus->isChecked());
    // Toggling the active mode again must neither switch to the other mode nor leave both buttons
    // unchecked.
    act(actions, toggle);
    EXPECT_EQ(model().timelineMode(), HistoryTimelineMode::actions);
    EXPECT_TRUE(actions->isChecked());
}

} // namespace
} // namespace qm
