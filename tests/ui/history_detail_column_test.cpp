/*
 * Checks what the history window's detail column shows for the current selection: a hint, a focus
 * span or an action. Each test fills the history, opens a real window view on it, changes mode,
 * search or selection through the model, and reads the result back from the widgets by type and
 * object name. The helpers look up the column's content anew on each call, so they follow a change
 * of selection. They need open() to have run first.
 */
#include "history_window_test_support.h"

#include "ui/history/history_detail_column.h"
#include "ui/history/history_empty_state.h"
#include "ui/history/history_key_value_row.h"
#include "ui/history/history_pills.h"
#include "ui/history/history_section.h"
#include "ui/history/history_section_heading.h"
#include "ui/history/history_window_view.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace qm {
namespace {

class HistoryDetailColumnTest : public test::HistoryUiTest {
protected:
    // The entries must be in place before the view reloads them. A second call replaces the view,
    // so widget pointers taken from the earlier one must not be used after it.
    void open(QList<HistoryTimelineEntry> entries)
    {
        history.entries = std::move(entries);
        m_view = std::make_unique<HistoryWindowView>(modelDependencies(), theme());
        m_view->resize(1150, 800);
        m_view->show();
        m_view->reload();
    }

    HistoryWindowModel &model() { return m_view->model(); }
    // Fetch this again after a change of selection instead of keeping the pointer, since a hint, a
    // span and an action are shown by different widgets.
    QWidget *content() { return m_view->detailColumn()->content(); }

    QStringList sections()
    {
        QList<HistorySection *> found = content()->findChildren<HistorySection *>();
        // findChildren follows the object tree, not the screen, so the sections are sorted by
        // their top edge to give the order a user sees. This needs the view to be laid out, which
        // open() sees to by showing it.
        std::sort(found.begin(), found.end(),
                  [](const QWidget *a, const QWidget *b) { return a->geometry().top() < b->geometry().top(); });
        QStringList titles;
        for (const HistorySection *section : found)
            titles.append(section->heading()->title());
        return titles;
    }

    // The key-value rows of a section: "Title=value".
    QStringList facts(const QString &section)
    {
        QStringList result;
        // A missing section gives the same empty list as one without rows; check sections() as
        // well where the difference matters.
        auto *box = content()->findChild<HistorySection *>(QStringLiteral("HistorySection:") + section);
        if (!box)
            return result;
        for (const auto *row : box->findChildren<HistoryDetailKeyValueRow *>())
            result.append(row->titleLabel()->text() + u'=' + row->valueLabel()->text());
        return result;
    }

    // Null while a span or an action is shown, in which case emptyTitle() gives an empty string.
    HistoryEmptyState *emptyState() { return qobject_cast<HistoryEmptyState *>(content()); }
    QString emptyTitle() { return emptyState() ? emptyState()->title() : QString(); }

    std::unique_ptr<HistoryWindowView> m_view;
};

TEST_F(HistoryDetailColumnTest, WithNothingSelectedAHintFollowsTheMode)
{
    open({});
    EXPECT_EQ(emptyTitle(), u"Select a focus span");
    EXPECT_EQ(emptyState()->systemImage(), u"sidebar.right");
    model().setTimelineMode(HistoryTimelineMode::actions);
    EXPECT_EQ(emptyTitle(), u"Select an action");
    EXPECT_EQ(emptyState()->message(),
              u"Pick an action from the timeline to inspect event detail and the related focus context.");

    open(test::sampleHistory(now));
    model().setTimelineMode(HistoryTimelineMode::actions);
    // The query leaves no action selected while the entry stays selected, so the column falls back
    // to the span's detail and not to the hint.
    model().setSearchQuery(QStringLiteral("no such action"));
    ASSERT_FALSE(model().selectedAction());
    ASSERT_TRUE(model().selectedEntry());
    EXPECT_EQ(emptyTitle(), u"") << "the span of the last action stays shown";
    EXPECT_EQ(content()->objectName(), u"HistorySpanDetail");
}

TEST_F(HistoryDetailColumnTest, ASpanShowsItsTimeContextSummaryAndEachListItHas)
{
    const QList<HistoryTimelineEntry> sample = test::sampleHistory(now);
    open(sample);
    model().setSelectedEntryID(sample[0].id); // open, with tools and files
    EXPECT_EQ(sections(), (QStringList{"Time", "Context", "Summary", "Files", "Tools"}));
    // A narrow no-break space stands before AM; an ordinary space there would not compare equal.
    EXPECT_EQ(facts(QStringLiteral("Time")),
              (QStringList{"Started=Mar 10, 11:46\u202fAM", "Ended=Now", "Trigger=focus changed"}));
    EXPECT_EQ(content()->findChild<QLabel *>(QStringLiteral("HistoryDetailTitle"))->text(), u"quillmarsh-api");
    QStringList capsules;
    for (const HistoryPillWidget *pill : content()->findChildren<HistoryPillWidget *>(QStringLiteral("HistoryCapsule")))
        capsules.append(pill->label());
    EXPECT_EQ(capsules, (QStringList{"14m", "Active"}));
    QStringList files;
    for (const QLabel *name : content()->findChildren<QLabel *>(QStringLiteral("leading")))
        files.append(name->text());
    // Compares only the first two names, as labels called "leading" may occur further down the
    // content too.
    EXPECT_EQ(files.mid(0, 2), (QStringList{"src/parser.cpp", "src/lexer.h"})) << "a rename under its new name";

    model().setSelectedEntryID(sample[1].id);
    EXPECT_EQ(sections(), (QStringList{"Time", "Context", "Summary", "Commits", "Todo Changes"}));
    // A span that has ended gets one more row, in last place, that tells why; the open span above
    // ends its list with the trigger.
    EXPECT_EQ(facts(QStringLiteral("Time")).last(), u"Ended Because=focus changed");
    model().setSelectedEntryID(sample[2].id);
    EXPECT_EQ(sections(), (QStringList{"Time", "Context", "Summary", "Goals"}));
    model().setSelectedEntryID(sample[3].id);
    EXPECT_EQ(sections(), (QStringList{"Time", "Context", "Summary", "Processes"}));

    // An entry with hardly any data, to pin the fallbacks: the title reads "Unknown Project", the
    // duration "0m", and the Context section stays although it has no rows.
    HistoryTimelineEntry bare = test::historyEntry(test::uuid(7), now.addingSeconds(-600), -60, QString());
    bare.enteredBecause = QStringLiteral("resumed");
    open({bare});
    EXPECT_EQ(sections(), (QStringList{"Time", "Context", "Summary"})) << "Context shows even when it is empty";
    EXPECT_TRUE(facts(QStringLiteral("Context")).isEmpty());
    // Trigger is the third row, after Started and Ended.
    EXPECT_EQ(facts(QStringLiteral("Time")).at(2), u"Trigger=resumed");
    EXPECT_EQ(content()->findChild<QLabel *>(QStringLiteral("HistoryDetailTitle"))->text(), u"Unknown Project");
    EXPECT_EQ(content()->findChildren<HistoryPillWidget *>(QStringLiteral("HistoryCapsule")).first()->label(), u"0m");
    EXPECT_EQ(content()->findChildren<HistoryPillWidget *>(QStringLiteral("HistoryTokenPill")).first()->label(),
              u"Focus span");
}

TEST_F(HistoryDetailColumnTest, AnActionShowsItsEventProjectAndSelectableDetail)
{
    open(test::sampleHistory(now));
    model().setTimelineMode(HistoryTimelineMode::actions);
    // The sample history has to hold an action named Edit, as the result is dereferenced at once.
    // Copying the event keeps its id and detail at hand for the checks after the selection.
    const HistoryActionEvent edit = *std::find_if(model().actionEvents().begin(), model().actionEvents().end(),
                                                  [](const HistoryActionEvent &e) { return e.primaryText == u"Edit"; });
    model().setSelectedActionID(edit.id);
    EXPECT_EQ(content()->objectName(), u"HistoryActionDetail");
    EXPECT_EQ(content()->findChild<QLabel *>(QStringLiteral("HistoryDetailSubtitle"))->text(), u"Tool");
    const QStringList event = facts(QStringLiteral("Event"));
    EXPECT_EQ(event.first(), u"Action=Edit");
    EXPECT_TRUE(event.contains(QStringLiteral("Timestamp=Mar 10, 11:50\u202fAM")));
    EXPECT_TRUE(event.contains(QStringLiteral("Source=Claude Code")));
    EXPECT_EQ(facts(QStringLiteral("Project")), QStringList{"Path=/home/dev/work/quillmarsh-api"});
    const QStringList shown = sections();
    // Only the first two sections and the last are pinned, so others may stand between them.
    EXPECT_EQ(shown.mid(0, 2), (QStringList{"Event", "Project"}));
    ASSERT_TRUE(edit.detailText);
    EXPECT_EQ(shown.last(), u"Detail");
    // The content widget has this same object name, but findChild looks only at descendants and
    // here only for a QLabel, so it finds the text label.
    const QLabel *detail = content()->findChild<QLabel *>(QStringLiteral("HistoryActionDetail"));
    EXPECT_EQ(detail->text(), *edit.detailText);
    EXPECT_TRUE(detail->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(detail->wordWrap());
}

} // namespace
} // namespace qm
