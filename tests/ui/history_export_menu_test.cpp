/*
 * Checks exporting history end to end: which items the menu offers, how they look in the toolbar,
 * what the banner reports, and how the save dialog behaves. The tests drive a view's model,
 * rebuild the menu from it and then read or trigger its actions. The fixture's save panel supplies
 * a prepared path, so no dialog opens except in the last test, which runs the real panel. That
 * test must queue its dialog steps before it asks for a location.
 */
#include "history_window_test_support.h"

#include "support/test_files.h"
#include "ui/history/history_banner.h"
#include "ui/history/history_export_menu.h"
#include "ui/history/history_window.h"
#include "ui/history/history_window_view.h"
#include "ui/kit/file_dialog_save_panel.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace qm {
namespace {

class HistoryExportMenuTest : public test::HistoryUiTest {
protected:
    // The history is filled here, but a view shows it only after reload(); the first test relies
    // on that gap to see a menu with nothing selected.
    HistoryExportMenuTest() { history.entries = test::sampleHistory(now); }

    // Flattens a menu into comparable strings, with "---" for a separator. It also expects each
    // action to be enabled, so a greyed-out item fails a test even when its title matches.
    static QStringList titles(const QMenu &menu)
    {
        QStringList result;
        for (const QAction *action : menu.actions()) {
            result.append(action->isSeparator() ? QStringLiteral("---") : action->text());
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        }
        return result;
    }
};

TEST_F(HistoryExportMenuTest, OffersTheSelectedItemOnlyWhileThereIsOneInTheWordsOfTheMode)
{
    HistoryWindowView view(modelDependencies(), theme());
    HistoryWindowModel &model = view.model();
    HistoryExportMenu menu(model);
    const QStringList current{"Export Current View as Markdown", "Export Current View as JSON"};
    EXPECT_EQ(titles(menu), current) << "nothing loaded, nothing selected";

    view.reload();
    ASSERT_TRUE(model.selectedEntry());
    // The menu is rebuilt after each change to the model, so the titles compared are those of the
    // present mode and selection.
    menu.rebuild();
    const QStringList spanItems{"---", "Export Selected Focus Span as Markdown", "Export Selected Focus Span as JSON"};
    EXPECT_EQ(titles(menu), current + spanItems);
    model.setTimelineMode(HistoryTimelineMode::actions);
    menu.rebuild();
    const QStringList actionItems{"---", "Export Selected Action as Markdown", "Export Selected Action as JSON"};
    EXPECT_EQ(titles(menu), current + actionItems);
    // A search that hides every action leaves the span of the last one selected.
    model.setSearchQuery(QStringLiteral("no such thing"));
    menu.rebuild();
    EXPECT_EQ(titles(menu), current + actionItems);
    // The query is still set here. In focus mode it leaves no span selected, so the separator and
    // both selected-item entries go.
    model.setTimelineMode(HistoryTimelineMode::focus);
    menu.rebuild();
    EXPECT_EQ(titles(menu), current);
}

TEST_F(HistoryExportMenuTest, TheFixedToolbarHoldsTheExportMenuThenRefresh)
{
    HistoryWindow window(modelDependencies(), theme(), UserDefaults(QDir::homePath() + QStringLiteral("/bar.conf")));
    window.resize(960, 660);
    window.show();
    QToolBar *toolbar = window.toolbar();
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_FALSE(toolbar->isFloatable());
    QToolButton *exportButton = window.exportButton();
    EXPECT_EQ(exportButton->text(), u"Export");
    EXPECT_EQ(exportButton->accessibleName(), u"Export");
    EXPECT_EQ(exportButton->menu(), window.exportMenu());
    EXPECT_EQ(exportButton->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(window.refreshButton()->text(), u"Refresh");
    // Both buttons need a laid-out toolbar for their geometry to mean anything, which is why the
    // window is resized and shown first.
    EXPECT_LT(exportButton->geometry().right(), window.refreshButton()->geometry().left());
    EXPECT_TRUE(exportButton->isVisible() && window.refreshButton()->isVisible());

    history.entries = test::sampleHistory(now);
    // Counted after the window has opened, so queries made while opening don't blur the single one
    // expected from the click.
    const int queries = history.queries;
    window.refreshButton()->click();
    EXPECT_EQ(history.queries, queries + 1) << "Refresh reads the history at once";
}

TEST_F(HistoryExportMenuTest, ItemsExportAndTheBannerShowsOneOutcomeInItsColour)
{
    HistoryWindowView view(modelDependencies(), theme());
    view.resize(1100, 700);
    view.show();
    view.reload();
    HistoryExportMenu menu(view.model());
    HistoryBanner *banner = view.banner();
    EXPECT_FALSE(banner->isVisible());

    const QString path = test::makeTempFolder(QStringLiteral("export")) + QStringLiteral("/span.json");
    // The answer has to be in place before the action is triggered, because the export asks the
    // panel for its path during that run.
    savePanel.answer = path;
    // Positions 0 and 1 are the current view's items, 2 is the separator, 3 is the span as
    // Markdown and 4 is the span as JSON.
    menu.actions().at(4)->trigger(); // the selected span as JSON
    ASSERT_TRUE(test::processEventsUntil([banner] { return banner->isVisible(); }));
    EXPECT_EQ(savePanel.suggestedNames.last(), u"quillmarsh-history-quillmarsh-api-Mar 10, 2025.json");
    EXPECT_EQ(banner->message(), u"Exported 1 focus span to span.json.");
    EXPECT_FALSE(banner->isError());
    EXPECT_EQ(banner->tintColor(), theme().current().green);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(banner->geometry().top(), HistoryWindowView::bannerTopInset);
    // The tolerance of one pixel absorbs integer rounding, since QRect::center() can land half a
    // pixel to the side of 1100 / 2 = 550.
    EXPECT_NEAR(banner->geometry().center().x(), view.width() / 2, 1);

    view.model().setSearchQuery(QStringLiteral("no such thing"));
    menu.rebuild();
    // With no match for the query there is nothing to write, and the message is expected as soon
    // as trigger() returns, without waiting for events.
    menu.actions().at(0)->trigger();
    EXPECT_EQ(banner->message(), u"There is nothing to export for the current view.");
    EXPECT_TRUE(banner->isError());
    EXPECT_EQ(banner->tintColor(), theme().current().red);
    // The failure reuses the banner that showed the success, so outcomes replace each other
    // instead of stacking up.
    EXPECT_EQ(view.findChildren<HistoryBanner *>().size(), 1);

    view.reload();
    EXPECT_FALSE(banner->isVisible()) << "a reload clears the banner";
}

// Runs `step` on the next modal dialog that opens.
void onNextModal(std::function<void(QWidget *)> step)
{
    // Must be called before the code that opens the dialog: that call blocks in its own event
    // loop, and the queued timer then fires inside it. If no dialog turns up, `step` receives
    // null, which the callers' qobject_cast and ASSERT_NE report.
    QTimer::singleShot(0, [step = std::move(step)] {
        test::processEventsUntil([] { return QApplication::activeModalWidget() != nullptr; });
        step(QApplication::activeModalWidget());
    });
}

TEST_F(HistoryExportMenuTest, TheFileDialogOffersTheFormatAndAsksBeforeReplacingAFile)
{
    const QString folder = test::makeTempFolder(QStringLiteral("dialog"));
    test::writeFile(folder + QStringLiteral("/old.md"), "kept");
    FileDialogSavePanel panel;
    bool askedToReplace = false;
    onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Markdown (*.md)")});
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->setDirectory(folder);
        dialog->selectFile(QStringLiteral("old.md"));
        // Confirming an existing name asks first; "No" keeps the dialog open.
        onNextModal([&](QWidget *question) {
            auto *box = qobject_cast<QMessageBox *>(question);
            ASSERT_NE(box, nullptr);
            askedToReplace = true;
            box->button(QMessageBox::No)->click();
            // Queued, so that the click on "No" finishes and the question closes before the file
            // dialog itself is dismissed.
            QTimer::singleShot(0, dialog, &QDialog::reject);
        });
        // QFileDialog declares accept() protected, while QDialog's is public. The call is virtual,
        // so the file dialog's own handling, including the overwrite question, still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    // Blocks until the queued steps have closed the dialog, which keeps the locals they capture by
    // reference alive. A dismissed dialog yields nullopt.
    EXPECT_EQ(panel.chooseSaveLocation(QStringLiteral("quillmarsh-history.md"), SavePanel::FileType::plainText),
              std::nullopt);
    EXPECT_TRUE(askedToReplace);
    EXPECT_EQ(test::readFile(folder + QStringLiteral("/old.md")), "kept");

    onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("JSON (*.json)")});
        dialog->setDirectory(folder);
        dialog->selectFile(QStringLiteral("new.json"));
        static_cast<QDialog *>(dialog)->accept();
    });
    // The result is the name picked in the dialog, not the suggested "x.json". No file new.json
    // exists in the folder, so no question has to be answered.
    EXPECT_EQ(panel.chooseSaveLocation(QStringLiteral("x.json"), SavePanel::FileType::json),
              folder + QStringLiteral("/new.json"));
}

} // namespace
} // namespace qm
