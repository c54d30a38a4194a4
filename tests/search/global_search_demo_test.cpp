// The search over demo mode's launch data set: every section the example data fills.

#include "search/global_search_model.h"
#include "store/sidebar_store_state.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(GlobalSearchDemo, DemoInTheLaunchDataSet)
{
    test::StoreFixture fixture;
    SidebarStore &store = fixture.headless();
    store.set<SidebarStoreField::IsDemoModeEnabled>(true);
    GlobalSearchModel model(store);
    // Connected before the query is set, so the count below covers exactly that one change.
    QSignalSpy changed(&model, &GlobalSearchModel::changed);
    model.setQuery(QStringLiteral("demo"));
    EXPECT_EQ(changed.size(), 1);
    // Ends the search through repository contents, which could otherwise add a section of its own
    // while the results are being compared.
    model.cancelRepoSearch();

    const QList<SearchSection> sections = model.sections();
    QStringList counts;
    for (const SearchSection &section : sections)
        counts.append(section.title + u' ' + QString::number(section.results.size()));
    EXPECT_EQ(counts, (QStringList{"Files 1", "Commits 1", "Diffs 5", "Tool Calls 1", "Agent Todo 1", "Agent Config 1",
                                   "Writable Modules 1", "Recent Activity 1", "Since Last Focus 4"}));
    EXPECT_EQ(model.totalResultCount(), 16);
    // The checks below index up to `sections[8]`, so a shorter list has to stop the test here.
    ASSERT_EQ(sections.size(), 9);

    EXPECT_EQ(sections[0].results[0].title, "DemoMode.swift");
    // The selection holds the absolute path in the demo repository. It has no search text, because
    // the hit is the file's name and not a place inside it.
    EXPECT_EQ(model.firstSelectableResult(),
              (GlobalSearchSelection{GlobalSearchSelection::File{
                  "/Users/demo/repos/launch-console/Sources/Sidebar/DemoMode.swift", QStringLiteral("DemoMode.swift"),
                  std::nullopt}}));
    const SearchResult &commit = sections[1].results[0];
    EXPECT_EQ(commit.title, "Add screenshot demo mode");
    EXPECT_EQ(commit.subtitle, "9f4a1c2 \u00B7 2026-05-20");
    EXPECT_FALSE(commit.detail) << "no graph prefix under a hit";
    EXPECT_EQ(sections[5].results[0].title, "PostToolUse");
    EXPECT_EQ(sections[6].results[0].title, "Agent Brief");
    EXPECT_EQ(sections[6].results[0].subtitle, "r7");
    const SearchResult &focus = sections[8].results[0];
    EXPECT_EQ(focus.title, "demo:1.1");
    EXPECT_EQ(focus.detail, "10m away \u00B7 2 tools \u00B7 0 todo \u00B7 1 git \u00B7 /Users/demo/repos/launch-console");

    // The store's changes reach the pane; leaving demo mode empties the sections.
    changed.clear();
    // The query "demo" stays set, so the empty sections come from the store's data and not from a
    // cleared search.
    store.set<SidebarStoreField::IsDemoModeEnabled>(false);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(model.sections().isEmpty());
}

} // namespace
} // namespace qm
