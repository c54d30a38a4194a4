/*
 * Drives the agent brief card and the two list cards as a user would, by typing, clicking and
 * opening menus, and checks the widgets together with the store behind them. The fixture builds a
 * sidebar root that holds the brief's card and puts the list cards in a widget of their own, on
 * the same view state and module registry. A test calls focus() to give the store a current
 * project, acts, and calls settle() so that the cards catch up before it reads them. Failed saves
 * are simulated by making writes of the brief's file fail within a scope.
 */
#include "ui/sidebar/sidebar_root_test_support.h"
#include "ui/not_saved_lines.h"
#include "ui/opened_menu.h"
#include "ui/view_grabs.h"

#include "base/atomic_file.h"
#include "models/sidebar_demo_mode.h"
#include "store/dashboard_state.h"
#include "ui/kit/module_metadata_badge.h"
#include "ui/kit/not_saved_line.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/sidebar_symbol_button.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/wrapped_text_list.h"
#include "ui/modules/writable/agent_brief_approval_prompt.h"
#include "ui/modules/writable/agent_brief_body.h"
#include "ui/modules/writable/agent_brief_model.h"
#include "ui/modules/writable/agent_brief_module.h"
#include "ui/modules/writable/agent_brief_rendered.h"
#include "ui/modules/writable/agent_brief_write_row.h"
#include "ui/modules/card_text_button.h"
#include "ui/modules/writable/command_staging_body.h"
#include "ui/modules/writable/command_staging_module.h"
#include "ui/modules/writable/edit_refusal_line.h"
#include "ui/modules/writable/next_action_row.h"
#include "ui/modules/writable/next_actions_body.h"
#include "ui/modules/writable/next_actions_module.h"
#include "ui/modules/writable/staged_item_block.h"
#include "ui/recording_desktop_actions.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_module_list.h"
#include "ui/sidebar/sidebar_vertical_content.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace qm {
namespace {

using M = SidebarModuleID;

// Each test gets a new fixture object, so the store, the cards and the recorded desktop calls
// start afresh. The members below are what the tests act on directly.
class WritableCardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered ahead of makeWithRootViews() and of the list cards below, which are handed
        // this registry to get their views from. The brief and the staging view also take the
        // recording desktop actions, so a copy ends up in a list the tests can read.
        f.registry.registerModule(M::agentEditableModule, [this](const SidebarModuleContext &context) {
            return new AgentBriefModuleView(context, actions);
        });
        f.registry.registerModule(M::nextActions,
                                  [](const SidebarModuleContext &context) { return new NextActionsModuleView(context); });
        f.registry.registerModule(M::commandStaging, [this](const SidebarModuleContext &context) {
            return new CommandStagingModuleView(context, actions);
        });
        // Items are stamped by the store's clock and their ages told from the real one.
        f.storeFixture.clock = Date::now();
        f.makeWithRootViews();
        view = f.root(SidebarEdge::right);
        // The two lists are no modules a user can enable: their cards stand on their own.
        auto *lists = new QVBoxLayout(&listHost);
        // The cards are children of listHost, which deletes them; the map just finds them by
        // module. They share the root's state, so a draft typed in a card can be checked through
        // view->state().
        for (M module : {M::nextActions, M::commandStaging}) {
            listCards[module] = new SidebarModuleCard(module, view->state(), f.registry, &listHost);
            lists->addWidget(listCards[module]);
        }
        listHost.resize(320, 900);
        // Without this the list cards would have no visible ancestor, and isVisible() would be
        // false for everything in them.
        listHost.show();
        // The brief's card starts collapsed on a first launch.
        if (f.collapse.isSectionCollapsed(QStringLiteral("agentEditableModule")))
            f.collapse.toggleSection(QStringLiteral("agentEditableModule"));
        settle();
    }
    // Runs in the destructor body, while the member widgets and the fixture are still alive and
    // can be painted.
    ~WritableCardsTest() override
    {
        test::saveGrabIfFailed(view, QStringLiteral("writable-cards"));
        test::saveGrabIfFailed(&listHost, QStringLiteral("writable-lists"));
    }

    // The second pass picks up work that the first one set off, such as a layout after a change of
    // content. Deferred deletions are not covered when no event loop is running; tests that need
    // them deliver them separately.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The list cards are looked up first, as the root's module list does not have them; every
    // other module is asked of that list.
    SidebarModuleCard *card(M module) const
    {
        return listCards.contains(module) ? listCards.at(module) : view->mainContent()->moduleList()->card(module);
    }
    // Gives null when the section has no body, as on a collapsed card, or has one of another type.
    // Tests therefore assert on the result before using it, and some use the null itself as proof
    // that the card is collapsed.
    template <typename Body>
    Body *body(M module) const
    {
        return qobject_cast<Body *>(card(module)->section()->body());
    }
    NextActionsBody *nextActions() const { return body<NextActionsBody>(M::nextActions); }
    CommandStagingBody *staging() const { return body<CommandStagingBody>(M::commandStaging); }
    AgentBriefBody *brief() const { return body<AgentBriefBody>(M::agentEditableModule); }
    std::optional<QString> subtitle(M module) const { return card(module)->section()->subtitle(); }

    // Focuses a pane in `path`; the writable lists follow the project.
    void focus(const QString &path)
    {
        // The poll comes first because the three syncs work on whatever project is current by
        // then. The pane id stays the same, so focusing a second path reads as the same pane
        // having moved to another folder.
        f.store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), path), path));
        f.store.syncAgentEditableModuleForCurrentProject();
        f.store.syncProjectChecklistForCurrentProject();
        f.store.syncCommandStagingForCurrentProject();
        settle();
    }
    static void type(QLineEdit *field, const QString &text)
    {
        // With everything selected, the first key replaces the old text instead of adding to it.
        field->selectAll();
        QTest::keyClicks(field, text);
        settle();
    }

    // Declared before listHost and so destroyed after it: the list cards go while the registry and
    // the state they were built with still exist.
    test::RootFixture f;
    SidebarRootView *view = nullptr;
    QWidget listHost;
    std::map<M, SidebarModuleCard *> listCards;
    test::RecordingDesktopActions actions;
    // Symbolic links are resolved, so the path can serve both for checks on disk and as the key
    // under which the store keeps a project's brief.
    QString project = QDir(test::makeTempFolder(QStringLiteral("project"))).canonicalPath();
};

TEST_F(WritableCardsTest, WithoutAProjectEachCardSaysSoAndOffersNothing)
{
    // The bodies exist even without a project; they swap their content for a message instead of
    // going away.
    ASSERT_TRUE(nextActions() && staging() && brief());
    for (QWidget *body : {static_cast<QWidget *>(nextActions()), static_cast<QWidget *>(staging()),
                          static_cast<QWidget *>(brief())}) {
        auto *label = body->findChild<QLabel *>(QStringLiteral("noProjectContext"));
        ASSERT_TRUE(label);
        // This also gives the checks below their meaning: the label is shown, so the buttons and
        // fields are hidden themselves and not merely inside a hidden card.
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), QStringLiteral("No active project context."));
        // The search is recursive, so controls nested in rows or prompts are covered as well, and
        // a button added later is checked without a change here.
        for (QAbstractButton *button : body->findChildren<QAbstractButton *>())
            EXPECT_FALSE(button->isVisible()) << button->objectName().toStdString();
        for (QLineEdit *field : body->findChildren<QLineEdit *>())
            EXPECT_FALSE(field->isVisible());
    }
    auto *module = qobject_cast<AgentBriefModuleView *>(card(M::agentEditableModule)->view());
    // With no project there is no brief to clear, so the card menu has nothing to offer.
    EXPECT_TRUE(module->cardMenuTitles().isEmpty());
}

TEST_F(WritableCardsTest, NextActionsAddToggleDeleteAndShowTheNewestTen)
{
    focus(project);
    NextActionsBody *b = nextActions();
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->noProjectLabel()->isVisible());
    // An empty list has no subtitle, as opposed to the "0 open" further down, where an item exists
    // but is done.
    EXPECT_EQ(subtitle(M::nextActions), std::nullopt);
    EXPECT_TRUE(b->emptyLabel()->isVisible());

    // Blank text leaves the button disabled.
    type(b->draftField(), QStringLiteral("  \t "));
    EXPECT_FALSE(b->addButton()->isEnabled());
    // Return in the field is no add.
    QTest::keyClick(b->draftField(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(f.store.projectChecklistItems().isEmpty());

    // The blanks around the title are trimmed on the way to the store, so the row reads "Ship it".
    type(b->draftField(), QStringLiteral("  Ship it "));
    EXPECT_TRUE(b->addButton()->isEnabled());
    b->addButton()->click();
    settle();
    EXPECT_EQ(b->draftField()->text(), QString());
    // The draft lives in the root's state as well as in the field; clearing just one of them would
    // bring the old text back on the next refresh.
    EXPECT_TRUE(view->state().values().projectChecklistDraftTitle.isEmpty());
    EXPECT_FALSE(b->addButton()->isEnabled());
    ASSERT_EQ(b->rows().size(), 1);
    // The pointer is used across both toggles below, so the row has to be updated in place.
    // Rebuilding the rows on each change would leave it dangling.
    NextActionRow *row = b->rows().first();
    EXPECT_EQ(row->titleLabel()->text(), QStringLiteral("Ship it"));
    EXPECT_EQ(row->timeLabel()->text(), QStringLiteral("just now"));
    EXPECT_EQ(row->symbolName(), QStringLiteral("circle"));
    EXPECT_EQ(subtitle(M::nextActions), QStringLiteral("1 open"));
    EXPECT_FALSE(b->emptyLabel()->isVisible());

    row->toggleButton()->click();
    settle();
    // Done shows in three places at once: the symbol, the struck-out title and the dimmer text
    // colour. The second toggle checks that the title gets its font and colour back.
    EXPECT_EQ(row->symbolName(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_TRUE(row->titleLabel()->font().strikeOut());
    EXPECT_EQ(row->titleLabel()->palette().color(QPalette::WindowText), f.theme->current().text3);
    EXPECT_EQ(subtitle(M::nextActions), QStringLiteral("0 open"));
    row->toggleButton()->click();
    settle();
    EXPECT_FALSE(row->titleLabel()->font().strikeOut());
    EXPECT_EQ(row->titleLabel()->palette().color(QPalette::WindowText), f.theme->current().text1);

    row->deleteButton()->click();
    settle();
    EXPECT_TRUE(b->rows().isEmpty());
    EXPECT_TRUE(b->emptyLabel()->isVisible());

    // Added straight to the store, so the cards must follow its changes and not just their own
    // buttons. Twelve items give ten rows with "item 12" on top, while the subtitle counts the
    // whole list: 12 less the completed one is 11.
    for (int i = 1; i <= 12; ++i)
        f.store.projectChecklist().addProjectChecklistItem(QStringLiteral("item %1").arg(i));
    f.store.projectChecklist().toggleProjectChecklistItem(f.store.projectChecklistItems().last().id);
    settle();
    ASSERT_EQ(b->rows().size(), 10);
    EXPECT_EQ(b->rows().first()->titleLabel()->text(), QStringLiteral("item 12"));
    EXPECT_EQ(subtitle(M::nextActions), QStringLiteral("11 open"));
}

TEST_F(WritableCardsTest, CommandStagingStagesCopiesAndShowsTheNewestEight)
{
    focus(project);
    CommandStagingBody *b = staging();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->emptyLabel()->isVisible());
    EXPECT_EQ(b->kindPicker()->currentText(), QStringLiteral("Command"));

    // Only the content counts for "Add Item".
    type(b->titleField(), QStringLiteral("A title"));
    // The title is filled in at this point, yet blank content still keeps the button disabled.
    b->contentEditor()->setPlainText(QStringLiteral(" \n\t"));
    settle();
    EXPECT_FALSE(b->addButton()->isEnabled());

    // A blank title counts as none, which is why the block below is headed "Patch", after its
    // kind.
    type(b->titleField(), QStringLiteral("   "));
    b->kindPicker()->setCurrentIndex(1);
    // Qt sends activated() just for a choice made by the user, not for setCurrentIndex(), so the
    // signal is emitted by hand to carry the kind into the state.
    emit b->kindPicker()->activated(1);
    // Trimming takes the leading newline and blanks and the last newline but leaves the line break
    // in the middle, so the copied text is "--- a/x\n+++ b/x".
    b->contentEditor()->setPlainText(QStringLiteral("\n  --- a/x\n+++ b/x\n"));
    settle();
    EXPECT_EQ(view->state().values().commandStagingDraftKind, CommandStagingItemKind::patch);
    ASSERT_TRUE(b->addButton()->isEnabled());
    b->addButton()->click();
    settle();
    // An add resets the whole form, the kind included, so the next item does not silently become a
    // patch.
    EXPECT_EQ(b->kindPicker()->currentText(), QStringLiteral("Command"));
    EXPECT_TRUE(b->titleField()->text().isEmpty());
    EXPECT_TRUE(b->contentEditor()->toPlainText().isEmpty());
    ASSERT_EQ(b->blocks().size(), 1);
    StagedItemBlock *block = b->blocks().first();
    EXPECT_EQ(block->titleLabel()->text(), QStringLiteral("Patch"));
    ASSERT_TRUE(block->badge());
    EXPECT_EQ(block->badge()->title(), QStringLiteral("PATCH"));
    EXPECT_EQ(subtitle(M::commandStaging), QStringLiteral("1 items"));

    block->copyButton()->click();
    // Comparing the whole list shows that one click made a single copy and that nothing before it
    // reached the desktop.
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("copy --- a/x\n+++ b/x")});

    // With the patch this makes nine items. Eight blocks are shown, newest first, so "echo 8" is
    // on top and the patch is pushed out, while the subtitle still counts nine.
    for (int i = 1; i <= 8; ++i)
        f.store.commandStaging().addCommandStagingItem(QString(), QStringLiteral("echo %1").arg(i),
                                                       CommandStagingItemKind::sql);
    settle();
    ASSERT_EQ(b->blocks().size(), 8);
    EXPECT_EQ(subtitle(M::commandStaging), QStringLiteral("9 items"));
    EXPECT_EQ(b->blocks().first()->contentText()->items(), QStringList{QStringLiteral("echo 8")});
    EXPECT_EQ(b->blocks().first()->badge()->title(), QStringLiteral("SQL"));

    b->blocks().first()->deleteButton()->click();
    settle();
    // Deleting removes the item from the store and not just its block: 9 less 1.
    EXPECT_EQ(subtitle(M::commandStaging), QStringLiteral("8 items"));
}

TEST_F(WritableCardsTest, AgentBriefRendersTheRecordAndItsWrites)
{
    focus(project);
    AgentBriefBody *b = brief();
    ASSERT_TRUE(b);
    // No record yet: no subtitle and no meta line, the empty brief and the copy button.
    EXPECT_EQ(subtitle(M::agentEditableModule), std::nullopt);
    EXPECT_FALSE(b->metaLine()->isVisible());
    EXPECT_TRUE(b->rendered()->emptyState());
    EXPECT_TRUE(b->copyInstructionsButton()->isVisible());
    EXPECT_FALSE(b->recentWrites());
    // A fresh project is asked about repository-local state first.
    EXPECT_TRUE(b->approvalPrompt()->isVisible());

    // The button copies exactly the text whose size and ending are pinned down in the model's
    // tests.
    b->copyInstructionsButton()->click();
    ASSERT_EQ(actions.calls.size(), 1);
    EXPECT_EQ(actions.calls.first(), QStringLiteral("copy ") + AgentBrief::agentInstructionsText());

    // The writes go to the store directly, the way an agent's would, and not through the card. The
    // writer set here is the one named in the meta line later.
    AgentEditableModuleWriteRequest request;
    request.mode = AgentEditableModuleWriteMode::replace;
    request.writer.source = AgentEditableModuleWriterSource::claude;
    // Each round replaces the last brief and raises the revision by one, ending at "rev 8" and "8
    // revs". Round 8 also shows the limits of the card: of eight steps six are listed, "none" is
    // skipped so one blocker is counted, and "Next steps" is no known heading, so "later" becomes
    // a note.
    for (int i = 1; i <= 8; ++i) {
        QStringList next;
        for (int n = 1; n <= 8; ++n)
            next.append(QStringLiteral("- step %1").arg(n));
        request.content = QStringLiteral("## Current\nrev %1\n## Next\n").arg(i) + next.join(u'\n')
            + QStringLiteral("\n## Blockers\n- none\n- waiting on review\n## Next steps\n- later");
        ASSERT_TRUE(f.store.agentEditableModules().applyAgentEditableModuleWrite(request).succeeded());
    }
    settle();
    EXPECT_EQ(subtitle(M::agentEditableModule), QStringLiteral("8 revs"));
    EXPECT_TRUE(b->metaLine()->isVisible());
    EXPECT_TRUE(b->metaUpdated()->text().startsWith(QStringLiteral("Updated ")));
    EXPECT_EQ(b->metaWriter()->text(), QStringLiteral("Claude"));
    // The same rendered view is kept through later updates; the last check of this test reads it
    // again after the clear.
    AgentBriefRendered *rendered = b->rendered();
    ASSERT_TRUE(rendered->currentLabel());
    EXPECT_EQ(rendered->currentLabel()->text(), QStringLiteral("rev 8"));
    ASSERT_TRUE(rendered->nextList());
    EXPECT_EQ(rendered->nextList()->items().size(), 6);
    EXPECT_EQ(rendered->blockersCount()->text(), QStringLiteral("1"));
    EXPECT_EQ(rendered->notesList()->items(), QStringList{QStringLiteral("later")});

    // Eight replaces and a clear: the header counts the six shown.
    auto *module = qobject_cast<AgentBriefModuleView *>(card(M::agentEditableModule)->view());
    // The target says which brief the card was showing, so the clear can be refused if that is no
    // longer the one in the store. value() throws if the card shows none.
    module->clearAgentEditableModule(module->shownClearTarget().value());
    settle();
    ASSERT_TRUE(b->recentWrites());
    EXPECT_EQ(b->recentWrites()->label()->text(), QStringLiteral("Recent Writes (6)"));
    // The rows are not built until the section is opened, so its content is null before the click
    // on the header.
    EXPECT_FALSE(b->recentWrites()->content());
    b->recentWrites()->headerButton()->click();
    settle();
    ASSERT_TRUE(b->recentWrites()->content());
    const QList<AgentBriefWriteRow *> rows = b->recentWrites()->content()->findChildren<AgentBriefWriteRow *>();
    ASSERT_EQ(rows.size(), 6);
    // Newest first: the clear comes before the replaces. It is logged like any other write, with
    // the user as the writer and a length of zero.
    EXPECT_EQ(rows.first()->entry().action, AgentEditableModuleAuditAction::clear);
    EXPECT_EQ(rows.first()->lengthLabel()->text(), QStringLiteral("0 chars"));
    EXPECT_EQ(rows.first()->writerLabel()->text(), QStringLiteral("User"));
    EXPECT_TRUE(rendered->emptyState());
}

TEST_F(WritableCardsTest, ClearingAskedForFromTheCardMenuMakesTheFirstRecord)
{
    focus(project);
    auto *module = qobject_cast<AgentBriefModuleView *>(card(M::agentEditableModule)->view());
    // The item is offered although no record exists yet, since a project in focus is enough for
    // it.
    EXPECT_EQ(module->cardMenuTitles(), QStringList{QStringLiteral("Clear Brief\u2026")});

    // "Cancel" leaves everything as it was.
    view->state().set<SidebarRootField::IsConfirmingAgentEditableClear>(true);
    ASSERT_TRUE(module->clearConfirmation());
    EXPECT_EQ(module->clearConfirmation()->informativeText(), QStringLiteral("This removes the current project brief."));
    module->clearConfirmation()->findChild<QAbstractButton *>(QStringLiteral("clearAgentBriefCancel"))->click();
    // The answered alert deletes itself later; a click from outside any event loop needs
    // its deferred deletion delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(module->clearConfirmation());
    // The flag has to fall together with the alert. If it stayed set, setting it again below would
    // be no change and no second question would open.
    EXPECT_FALSE(view->state().values().isConfirmingAgentEditableClear);
    EXPECT_FALSE(f.store.agentEditableModuleRecord());

    view->state().set<SidebarRootField::IsConfirmingAgentEditableClear>(true);
    ASSERT_TRUE(module->clearConfirmation());
    module->clearConfirmation()->findChild<QAbstractButton *>(QStringLiteral("clearAgentBriefConfirm"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view->state().values().isConfirmingAgentEditableClear);
    settle();
    ASSERT_TRUE(f.store.agentEditableModuleRecord());
    // Clearing counts as a write, so a project without a record gets one at revision 1 and with
    // empty content.
    EXPECT_EQ(f.store.agentEditableModuleRecord()->revision, 1);
    EXPECT_EQ(subtitle(M::agentEditableModule), QStringLiteral("1 revs"));
    AgentBriefBody *b = brief();
    ASSERT_TRUE(b && b->recentWrites());
    EXPECT_EQ(b->recentWrites()->label()->text(), QStringLiteral("Recent Writes (1)"));
    b->recentWrites()->headerButton()->click();
    settle();
    const auto rows = b->recentWrites()->content()->findChildren<AgentBriefWriteRow *>();
    ASSERT_EQ(rows.size(), 1);
    // The badges are collected in child order, so the comparison also fixes that the revision
    // comes before the action.
    QStringList badges;
    for (ModuleMetadataBadge *badge : rows.first()->findChildren<ModuleMetadataBadge *>())
        badges.append(badge->title());
    EXPECT_EQ(badges, QStringList({QStringLiteral("r1"), QStringLiteral("Clear")}));
    EXPECT_EQ(rows.first()->lengthLabel()->text(), QStringLiteral("0 chars"));
}

// "Clear Brief…" and "Clear Agent Brief?" are about the brief of the project in focus as it
// stood: another project in focus, or a write of the brief meanwhile, closes them, and a
// "Clear" pressed before they could close clears nothing.
TEST_F(WritableCardsTest, TheCardsMenuClosesWhenItsBriefLeavesAndClearsNothingElse)
{
    const QString other = QDir(test::makeTempFolder(QStringLiteral("other"))).canonicalPath();
    // Focusing comes first because the write goes to the brief of the current project. The request
    // keeps its default mode. An ASSERT inside a lambda leaves just the lambda, so the test itself
    // would go on.
    const auto write = [this](const QString &path, const QString &content) {
        focus(path);
        AgentEditableModuleWriteRequest request;
        request.content = content;
        request.writer.source = AgentEditableModuleWriterSource::claude;
        ASSERT_TRUE(f.store.agentEditableModules().applyAgentEditableModuleWrite(request).succeeded());
        settle();
    };
    // Both lookups fall back to a default value, so a path without a record reads as empty text
    // instead of failing.
    const auto content = [this](const QString &path) {
        return f.store.agentEditableModules().agentEditableModulesByProjectPath().value(path).value(0).content;
    };
    // The focus moves, and the card has had no event-loop turn to hear of it.
    const auto moveFocusAtOnce = [this, other] {
        // Does what focus() does for the brief but leaves out settle(), which keeps the alert open
        // over a brief that is no longer current.
        f.store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%1"), other), other));
        f.store.syncAgentEditableModuleForCurrentProject();
    };
    auto *module = qobject_cast<AgentBriefModuleView *>(card(M::agentEditableModule)->view());
    SidebarSection *section = card(M::agentEditableModule)->section();
    const auto flushDeletes = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    // Does nothing if the alert has already closed, so one sequence of steps serves every case.
    const auto pressClear = [&] {
        if (QMessageBox *alert = module->clearConfirmation())
            alert->findChild<QAbstractButton *>(QStringLiteral("clearAgentBriefConfirm"))->click();
        flushDeletes();
    };

    struct Case {
        const char *name;
        bool answered; // "Clear Brief…" chosen before the change
        std::function<void()> change;
        // Whether the menu or the question must be gone after the change. It is false where the
        // card had no chance to react, and where the same project is still in focus with the same
        // brief.
        bool closes;
        // Text of the project's brief at the end. It is empty in the last case alone, the one in
        // which the clear is still valid and goes through.
        QString projectAfterClear;
    };
    const Case cases[] = {
        {"the menu, then another project", false, [&] { focus(other); }, true, QStringLiteral("Ours")},
        {"the question, then another project", true, [&] { focus(other); }, true, QStringLiteral("Ours")},
        {"the question, then an agent's write", true, [&] { write(project, QStringLiteral("Newer")); }, true,
         QStringLiteral("Newer")},
        {"the question answered before the card heard of another project", true, moveFocusAtOnce, false,
         QStringLiteral("Ours")},
        {"the question, then another pane of the same project", true, [&] { focus(project); }, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the second write leaves the first project in focus, so the menu opens
        // over "Ours" while the other project holds "Ship it".
        write(other, QStringLiteral("Ship it"));
        write(project, QStringLiteral("Ours"));
        // Sent to the section itself, near its top left corner, with the matching global position
        // that a real right click would carry.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), section->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(section, &click);
        const test::OpenedMenu opened = test::OpenedMenu::current();
        ASSERT_TRUE(opened.menu);
        ASSERT_EQ(opened.menu->objectName(), QStringLiteral("agentBriefCardMenu"));
        if (c.answered) {
            // Choosing the menu's item opens the question, so from here on the case is about the
            // alert and no longer about the menu.
            opened.triggerEach();
            opened.close();
            ASSERT_TRUE(module->clearConfirmation());
        }

        c.change();
        // Delivers deferred deletions and no other events. A closed alert is thus really gone,
        // while in the case without an event-loop turn the card still has not heard of the move.
        flushDeletes();
        if (c.answered)
            EXPECT_EQ(!module->clearConfirmation(), c.closes);
        else
            EXPECT_EQ(!opened.isShown(), c.closes);
        // A user clicking what is left: the menu's item, then the question's "Clear".
        opened.triggerEach();
        opened.close();
        pressClear();
        settle();
        // Holds for each case, also where the alert closed by itself: a flag left set would block
        // the next question.
        EXPECT_FALSE(view->state().values().isConfirmingAgentEditableClear);
        // The other project's brief must survive every path, above all the one where it is already
        // current when "Clear" is pressed.
        EXPECT_EQ(content(other), QStringLiteral("Ship it"));
        EXPECT_EQ(content(project), c.projectAfterClear);
    }
}

TEST_F(WritableCardsTest, AClearTheFileDidNotTakeSaysWhyAlsoWhenAskedForOnTheCollapsedCard)
{
    focus(project);
    auto *module = qobject_cast<AgentBriefModuleView *>(card(M::agentEditableModule)->view());
    const QString key = QStringLiteral("agentEditableModule");
    const QStringList noSpace{test::notSavedNoSpaceText()};
    {
        // The failure lasts as long as this object, which is why the tries are in a block of their
        // own. It is tied to the brief's file, so the first clear after the block can be saved.
        const AtomicFile::InjectedFailure full(AtomicFile::Step::write, ENOSPC,
                                               f.storeFixture.path(QStringLiteral("agent-editable-module.json")));
        module->clearAgentEditableModule(module->shownClearTarget().value());
        settle();
        ASSERT_TRUE(brief());
        EXPECT_EQ(test::shownNotSavedLines(brief()), noSpace);

        // Asked for from the card menu of the collapsed card, which has no body to show it.
        view->state().toggleModuleCollapse(M::agentEditableModule, key);
        settle();
        // A null body confirms that the card is collapsed, so the next failure has no place in a
        // body to appear.
        ASSERT_FALSE(brief());
        // The refusal has to be remembered until the card is opened, and this second failure must
        // replace the first message and not add a line to it.
        module->clearAgentEditableModule(module->shownClearTarget().value());
        settle();
        view->state().toggleModuleCollapse(M::agentEditableModule, key);
        settle();
        ASSERT_TRUE(brief());
        EXPECT_EQ(test::shownNotSavedLines(brief()), noSpace) << "shown when the card opens, once";
        EXPECT_FALSE(f.store.agentEditableModuleRecord()) << "nothing was cleared";
    }
    module->clearAgentEditableModule(module->shownClearTarget().value());
    settle();
    EXPECT_EQ(test::shownNotSavedLines(brief()), QStringList()) << "gone once a clear is saved";
    ASSERT_TRUE(f.store.agentEditableModuleRecord());
    // The two failed tries used up no revision, so the first clear that is saved is number 1.
    EXPECT_EQ(f.store.agentEditableModuleRecord()->revision, 1);
}

TEST_F(WritableCardsTest, AClearOnTheCollapsedCardTheFileDidNotTakeSaysWhyUnderItsTitle)
{
    focus(project);
    auto *module = qobject_cast<AgentBriefModuleView *>(card(M::agentEditableModule)->view());
    SidebarSection *section = card(M::agentEditableModule)->section();
    const QString key = QStringLiteral("agentEditableModule");
    const auto toggle = [&] {
        view->state().toggleModuleCollapse(M::agentEditableModule, key);
        settle();
    };
    const QStringList noSpace{test::notSavedNoSpaceText()};
    // Collapsed before anything fails, unlike the test above, so the header has to take the first
    // message itself.
    toggle();
    ASSERT_TRUE(section->isCollapsed());
    {
        const AtomicFile::InjectedFailure full(AtomicFile::Step::write, ENOSPC,
                                               f.storeFixture.path(QStringLiteral("agent-editable-module.json")));
        module->clearAgentEditableModule(module->shownClearTarget().value());
        settle();
        EXPECT_FALSE(brief()) << "the card stays collapsed";
        // The search starts at the section because there is no body; the line hangs under the
        // header.
        ASSERT_EQ(test::shownNotSavedLines(section), noSpace);
        const auto *line = section->findChild<NotSavedLine *>();
        EXPECT_GE(line->geometry().top(), section->header()->geometry().bottom()) << "under the title";
        // The same failure again must leave a single line, not stack a second one below the first.
        module->clearAgentEditableModule(module->shownClearTarget().value());
        settle();
        EXPECT_EQ(test::shownNotSavedLines(section), noSpace) << "a repeated failure shows once";

        // Open, the body says it instead; collapsed again, the title does.
        toggle();
        ASSERT_TRUE(brief());
        // The search from the section covers the body too, so a single entry means the message is
        // not shown in both places.
        EXPECT_EQ(test::shownNotSavedLines(section), noSpace);
        // The header's line is hidden and not deleted when the card opens, so the pointer taken
        // earlier is still good.
        EXPECT_FALSE(line->isVisible());
        toggle();
        EXPECT_EQ(test::shownNotSavedLines(section), noSpace);
    }
    // The injected failure is over, so this clear is saved and takes the message away without the
    // card having to be opened.
    module->clearAgentEditableModule(module->shownClearTarget().value());
    settle();
    EXPECT_EQ(test::shownNotSavedLines(section), QStringList()) << "gone once a clear is saved";
    EXPECT_TRUE(f.store.agentEditableModuleRecord());
}

// The card's owner may put another line under the title: the brief's own goes with it,
// and what the brief would have said there is not said.
TEST_F(WritableCardsTest, ALineThatReplacedTheBriefsUnderTheTitleIsLeftAlone)
{
    focus(project);
    auto *module = qobject_cast<AgentBriefModuleView *>(card(M::agentEditableModule)->view());
    SidebarSection *section = card(M::agentEditableModule)->section();
    auto *other = new QLabel(QStringLiteral("another line"));
    // Done while the card is still open and nothing has failed, so the brief's own line is already
    // replaced by the time there is something to report.
    section->setHeaderLine(other);
    view->state().toggleModuleCollapse(M::agentEditableModule, QStringLiteral("agentEditableModule"));
    settle();
    ASSERT_TRUE(section->isCollapsed());
    {
        const AtomicFile::InjectedFailure full(AtomicFile::Step::write, ENOSPC,
                                               f.storeFixture.path(QStringLiteral("agent-editable-module.json")));
        module->clearAgentEditableModule(module->shownClearTarget().value());
        settle();
    }
    // The store does hold the error, so the empty result below means that the card kept quiet and
    // not that the save went through.
    EXPECT_TRUE(f.store.agentEditableModuleWriteError());
    EXPECT_EQ(test::shownNotSavedLines(section), QStringList());
    // The replacement keeps its own text; the brief must not write its message into a line it did
    // not make.
    EXPECT_EQ(other->text(), QStringLiteral("another line"));
}

TEST_F(WritableCardsTest, KeepGlobalRecordsTheAnswerWithoutLocalFilesUseLocalFilesMakesThem)
{
    const QString other = QDir(test::makeTempFolder(QStringLiteral("other"))).canonicalPath();
    focus(project);
    AgentBriefBody *b = brief();
    ASSERT_TRUE(b && b->approvalPrompt()->isVisible());
    b->approvalPrompt()->keepGlobalButton()->click();
    settle();
    EXPECT_FALSE(b->approvalPrompt()->isVisible());
    // Declining must leave the repository untouched: not even an empty folder is made.
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/.quillmarsh")));

    // The answer belongs to one project, so a second project brings the prompt back, in the same
    // body.
    focus(other);
    ASSERT_TRUE(b->approvalPrompt()->isVisible());
    b->approvalPrompt()->useLocalFilesButton()->click();
    settle();
    EXPECT_FALSE(b->approvalPrompt()->isVisible());
    // Accepting creates the local files right away, without waiting for the first write of the
    // brief.
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/.quillmarsh/project-id")));
}

TEST_F(WritableCardsTest, DemoModeShowsItsListsAndRefusesEdits)
{
    focus(project);
    // Switched on with a project already in focus, so the cards have to exchange their lists while
    // they are shown.
    f.store.set<SidebarStoreField::IsDemoModeEnabled>(true);
    settle();
    NextActionsBody *next = nextActions();
    CommandStagingBody *stage = staging();
    ASSERT_TRUE(next && stage);
    ASSERT_FALSE(f.store.projectChecklistItems().isEmpty());
    // The demo list may be shorter or longer than the card's limit of ten. The explicit type is
    // needed because size() returns qsizetype and the literal is an int.
    EXPECT_EQ(next->rows().size(), std::min<qsizetype>(10, f.store.projectChecklistItems().size()));
    // Demo mode alone is no reason for the line; it appears after an edit was tried.
    EXPECT_FALSE(next->refusalLine()->isVisible());

    type(next->draftField(), QStringLiteral("not saved"));
    // The button stays usable in demo mode, and the refusal comes as text when it is pressed.
    next->addButton()->click();
    settle();
    EXPECT_TRUE(next->refusalLine()->isVisible());
    EXPECT_EQ(next->refusalLine()->text(), demoModeRefusedEditText());

    stage->contentEditor()->setPlainText(QStringLiteral("ls"));
    settle();
    stage->addButton()->click();
    settle();
    EXPECT_TRUE(stage->refusalLine()->isVisible());

    auto *module = qobject_cast<AgentBriefModuleView *>(card(M::agentEditableModule)->view());
    // The brief refuses in its own body, through the same call that the card menu's question ends
    // in.
    module->clearAgentEditableModule(module->shownClearTarget().value());
    settle();
    EXPECT_TRUE(brief()->refusalLine()->isVisible());

    f.store.set<SidebarStoreField::IsDemoModeEnabled>(false);
    settle();
    // Leaving demo mode takes back the refusal along with the demo items.
    EXPECT_FALSE(next->refusalLine()->isVisible());
    // Neither the demo items nor the refused "not saved" may leak into the project's real list,
    // and the missing file below shows that none of it reached the disk.
    EXPECT_TRUE(f.store.projectChecklistItems().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.storeFixture.path(QStringLiteral("project-checklist.json"))));
}

} // namespace
} // namespace qm
