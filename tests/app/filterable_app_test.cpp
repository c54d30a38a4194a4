/*
 * Checks which applications can be filtered on, and how activations reported by a fake workspace
 * change the one the tracker names as last in front.
 */
#include "app/filterable_app.h"

#include "platform/application_aliases.h"
#include "support/fake_application_workspace.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(FilterableApp, NeitherThisProgramNorAnUnnamedApplicationIsFilterable)
{
    EXPECT_FALSE(filterableApp({quillmarshApplicationID, QStringLiteral("Quillmarsh"), 1}));
    EXPECT_FALSE(filterableApp({QString(), QStringLiteral("No id"), 1}));
    // An empty name is stored as nullopt, not as an empty string, and displayName() then falls
    // back to the bundle id.
    EXPECT_EQ(filterableApp({QStringLiteral("org.example.Term"), QString(), 1}),
              (FilterableApp{std::nullopt, QStringLiteral("org.example.Term")}));
    EXPECT_EQ(FilterableApp({std::nullopt, QStringLiteral("org.example.Term")}).displayName(),
              QStringLiteral("org.example.Term"));
}

TEST(FilterableFrontmostAppTracker, NamesTheLastOtherApplicationInFront)
{
    test::FakeApplicationWorkspace workspace;
    FilterableFrontmostAppTracker tracker(&workspace);
    EXPECT_FALSE(tracker.current()) << "no application was in front yet";
    workspace.activate(quillmarshApplicationID);
    EXPECT_FALSE(tracker.current());

    workspace.activate(QStringLiteral("com.mitchellh.ghostty"));
    // This program coming to the front must leave the remembered application in place, so
    // current() still names the one activated just before it.
    workspace.activate(quillmarshApplicationID);
    const auto current = tracker.current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->bundleID, QStringLiteral("com.mitchellh.ghostty"));
}

} // namespace
} // namespace qm
