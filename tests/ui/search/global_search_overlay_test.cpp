// The real search pane in a real panel: the toolbar's search button opens it over the
// modules with the caret in its field, a picked file closes it and opens the viewer,
// and the next opening starts empty.

#include "models/viewer_content.h"
#include "store/sidebar_store_state.h"
#include "ui/search/global_search_field.h"
#include "ui/search/global_search_pane.h"
#include "ui/search/global_search_pane_header.h"
#include "ui/search/global_search_results_list.h"
#include "ui/search/global_search_results_list_model.h"
#include "ui/sidebar/scoped_overlay_animations.h"
#include "ui/sidebar/sidebar_header.h"
#include "ui/sidebar/sidebar_header_controls.h"
#include "ui/sidebar/sidebar_header_toolbar.h"
#include "ui/sidebar/sidebar_main_content.h"
#include "ui/sidebar/sidebar_overlay_host.h"
#include "ui/sidebar/sidebar_root_test_support.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Drives one search through the assembled sidebar, from the toolbar button to the viewer and back.
// The fixture's registry builds a real GlobalSearchPane, while the viewer is a callback that
// collects what it is given. Each click or burst of typing is followed by settle(), because the
// panel's state and its overlays are compared only after the event loop has run. The steps build
// on each other: the pick closes the first pane, and the second opening must not remember its
// query.
TEST(GlobalSearchOverlay, TheToolbarOpensThePaneAndAPickedFileOpensTheViewer)
{
    // Without slides a closed overlay is gone after settle(), so the checks for a missing overlay
    // need no waiting.
    const test::ScopedOverlayAnimations slides(false);
    test::RootFixture f;
    QList<ViewerContent> viewed;
    f.showInViewer = [&viewed](const ViewerContent &content) { viewed.append(content); };
    f.registry.registerGlobalSearchPane([](SidebarStore &store, GlobalSearchPaneHandlers handlers, QWidget *parent) {
        // The pane gets its parent here and belongs to it from then on, so the test never deletes
        // it.
        return new GlobalSearchPane(store, std::move(handlers.onSelect), std::move(handlers.onClose), parent);
    });
    // Supplies the data that the query "demo" finds below.
    f.store.set<SidebarStoreField::IsDemoModeEnabled>(true);
    SidebarRootView *view = f.root(SidebarEdge::right);
    view->state().set<SidebarRootField::IsHeaderToolbarExpanded>(true);
    const auto settle = [] {
        // The second pass handles events that were posted while the first one ran.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    settle();
    QAbstractButton *search =
        view->mainContent()->header()->controls()->toolbar()->button(SidebarToolbarButton::search);
    // Looks the pane up anew on each call, since closing and reopening replaces it. The result is
    // null both when no pane is open and when the overlay holds some other widget.
    const auto pane = [view] { return qobject_cast<GlobalSearchPane *>(view->overlays()->searchPane()); };

    search->click();
    settle();
    ASSERT_TRUE(pane());
    QLineEdit *field = pane()->header()->field()->lineEdit();
    EXPECT_EQ(view->window()->focusWidget(), field);
    // The pane asks for all the height there is, not what its hints need.
    EXPECT_GT(view->overlays()->searchOverlay()->height(), view->height() * 3 / 4);

    QTest::keyClicks(field, "demo");
    settle();
    const GlobalSearchResultsList *list = pane()->results();
    ASSERT_TRUE(pane()->showsResults());
    const GlobalSearchResultsListModel &rows = list->rows();
    int file = -1;
    // Skips the count line, the headers and results that open nothing, and stops at the first row
    // that can be picked.
    for (int row = 0; row < rows.rowCount() && file < 0; ++row) {
        if (rows.isSelectable(row))
            file = row;
    }
    ASSERT_GE(file, 0);
    const auto *picked = std::get_if<GlobalSearchSelection::File>(&rows.result(file)->selection->value);
    ASSERT_TRUE(picked);
    // Copied before the click: `picked` points into the pane's list, and the pick closes that
    // pane.
    const QString path = picked->path;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.index(file)).center());
    settle();
    EXPECT_FALSE(view->state().values().isGlobalSearchPresented);
    EXPECT_FALSE(view->overlays()->searchOverlay());
    ASSERT_EQ(viewed.size(), 1);
    const auto *shown = std::get_if<ViewerContent::CodeFile>(&viewed[0].value);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->path, path);

    // Opened again: a fresh pane, its query empty.
    search->click();
    settle();
    ASSERT_TRUE(pane());
    EXPECT_TRUE(pane()->header()->field()->lineEdit()->text().isEmpty());
    EXPECT_FALSE(pane()->showsResults());
    // The same button closes the pane when it is already open.
    search->click();
    settle();
    EXPECT_FALSE(view->overlays()->searchOverlay());
}

} // namespace
} // namespace qm
