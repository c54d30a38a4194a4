/*
 * Checks the rules that decide what a sidebar shows: which modules belong to each tab, when the
 * tmux setup screen takes over, what title and keys a module's card has, and which sections are
 * collapsed. The first three are plain functions of their arguments, so the tests compare results
 * directly. The collapse state is an object over a UserDefaults file: it has to be loaded before
 * its toggles are saved, and a second object over the same defaults stands for a restart of the
 * program.
 */
#include "ui/sidebar/sidebar_collapse_state.h"
#include "ui/sidebar/sidebar_module_card_info.h"
#include "ui/sidebar/sidebar_view_mode.h"
#include "ui/sidebar/tmux_setup_screen_rule.h"

#include "support/test_files.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using M = SidebarModuleID;
using Mode = SidebarViewMode;

// Counts through the enum's values, so it relies on them running from 0 without gaps and on
// recentActivity being the last. A module added after that one would be left out of the tests.
QList<SidebarModuleID> allModules()
{
    QList<SidebarModuleID> all;
    for (int i = 0; i <= int(M::recentActivity); ++i)
        all.append(SidebarModuleID(i));
    return all;
}

TEST(SidebarViewMode, TabsTheirSymbolsAndWhichModulesTheyHold)
{
    EXPECT_EQ(kAllSidebarViewModes.size(), 5u);
    EXPECT_EQ(title(Mode::overview), QStringLiteral("Overview"));
    EXPECT_EQ(symbolName(Mode::git), QStringLiteral("arrow.triangle.branch"));
    EXPECT_EQ(sidebarViewModeFromRawValue(u"global"), Mode::global);
    // The raw value is matched with its case; an unknown text gives no mode and no fallback.
    EXPECT_FALSE(sidebarViewModeFromRawValue(u"Global"));
    EXPECT_EQ(agentViewModules().size(), 13);
    EXPECT_EQ(globalViewModules(), (QList<SidebarModuleID>{M::sessions, M::globalGitActivity, M::agentSkills}));

    const QList<SidebarModuleID> all = allModules();
    // The last argument is the demo switch. Outside demo mode a tab filters the enabled modules
    // and keeps the order in which they were passed.
    EXPECT_EQ(visibleModules(Mode::agent, all, false), agentViewModules()) << "catalogue order kept";
    EXPECT_EQ(visibleModules(Mode::global, all, false), globalViewModules());
    EXPECT_EQ(visibleModules(Mode::overview, all, false), all);
    EXPECT_TRUE(visibleModules(Mode::git, all, false).isEmpty());
    // Files always shows the file tree, also when it is not enabled.
    EXPECT_EQ(visibleModules(Mode::files, {M::goal}, false), QList<SidebarModuleID>{M::fileTree});
    EXPECT_TRUE(visibleModules(Mode::global, {M::goal, M::fileTree}, false).isEmpty());
    // These five show up in Overview, but in neither of the two narrower tabs.
    for (M only : {M::gitHistory, M::gitStatus, M::environment, M::tasks, M::notes})
        EXPECT_TRUE(includes(Mode::overview, only) && !includes(Mode::agent, only) && !includes(Mode::global, only));
    EXPECT_EQ(emptyViewSubtitle(Mode::global), QStringLiteral("No global modules enabled"));
    EXPECT_EQ(emptyViewSubtitle(Mode::overview), QStringLiteral("No modules enabled for this view"));
    EXPECT_EQ(emptyViewHint(Mode::global), QStringLiteral("Enable global-scoped modules in Settings > Modules."));
    EXPECT_EQ(emptyViewHint(Mode::agent),
              QStringLiteral("Enable modules in Settings > Modules or switch to another view."));
}

TEST(SidebarViewMode, DemoOverviewDropsTheExclusionsAndFillsInTheDefaultOrder)
{
    const QList<SidebarModuleID> enabled{M::notes, M::compilerAPI, M::gitHistory, M::quickActions, M::goal};
    // compilerAPI and quickActions are dropped although they are enabled. The other three keep
    // their order at the front, and the missing modules of the default order follow, seven here,
    // without repeating gitHistory or goal.
    EXPECT_EQ(visibleModules(Mode::overview, enabled, true),
              (QList<SidebarModuleID>{M::notes, M::gitHistory, M::goal, M::globalGitActivity, M::sessions, M::fileTree,
                                      M::gitStatus, M::agentEditableModule, M::toolCallTimeline, M::sinceLastFocus}));
    // With nothing enabled the fill-in alone makes up the list.
    EXPECT_EQ(visibleModules(Mode::overview, {}, true), defaultSidebarModuleOrder());
    // The fill-in is for Overview alone: of the five enabled modules the Agent tab keeps just
    // goal, in demo mode too.
    EXPECT_EQ(visibleModules(Mode::agent, enabled, true), QList<SidebarModuleID>{M::goal});
}

TEST(SidebarViewMode, TheSetupScreenRule)
{
    using State = TmuxIntegrationStatus::State;
    // Starts from a default status and sets the three fields that the rule is tested on.
    const auto status = [](State state, bool running, bool hooks) {
        TmuxIntegrationStatus s;
        s.state = state;
        s.tmuxServerRunning = running;
        s.hooksLoadedInServer = hooks;
        return s;
    };
    const TmuxIntegrationStatus unknown = TmuxIntegrationStatus::unknown();
    EXPECT_TRUE(shouldShowTmuxSetupScreen(false, Mode::overview, false, false, unknown)) << "before the first check";
    // From here each line changes one thing against the call above that shows the screen, so each
    // proves that its condition alone is enough to keep the screen away.
    EXPECT_FALSE(shouldShowTmuxSetupScreen(true, Mode::overview, false, false, unknown)) << "demo mode";
    EXPECT_FALSE(shouldShowTmuxSetupScreen(false, Mode::global, false, false, unknown)) << "the Global tab";
    EXPECT_FALSE(shouldShowTmuxSetupScreen(false, Mode::git, true, false, unknown)) << "a frontmost Codex window";

    struct Case {
        TmuxIntegrationStatus status;
        bool shows;
    };
    // An installed integration shows the screen in one case: the server is running but has not
    // loaded the hooks. With no server running there is nothing to load them into, so the screen
    // stays away. The other states show it whatever the two flags say, as notInstalled does with
    // both of them true.
    const Case cases[] = {
        {status(State::installed, true, false), true},   {status(State::installed, true, true), false},
        {status(State::installed, false, false), false}, {status(State::notInstalled, true, true), true},
        {status(State::legacyInstalled, false, false), true}, {status(State::partial, false, false), true},
        {status(State::tmuxMissing, false, false), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shouldShowTmuxSetupScreen(false, Mode::files, false, true, c.status), c.shows)
            << rawValue(c.status.state).toStdString() << c.status.tmuxServerRunning;
}

TEST(SidebarModuleCardInfo, TitlesCollapseKeysAndHeightKeysByModule)
{
    const auto card = [](M module, Mode tab = Mode::overview) { return sidebarModuleCardInfo(module, tab); };
    // A module without a card gives an empty optional, so callers must check before they use the
    // result.
    EXPECT_FALSE(card(M::compilerAPI));
    EXPECT_FALSE(card(M::quickActions));
    EXPECT_EQ(card(M::toolCallTimeline),
              (SidebarModuleCardInfo{"Tool Calls", "toolCalls", QStringLiteral("toolCallTimeline")}));
    EXPECT_EQ(card(M::fileTree, Mode::files)->heightKey, QStringLiteral("fileTree.files"));
    EXPECT_EQ(card(M::fileTree, Mode::overview)->heightKey, QStringLiteral("fileTree.overview"));
    // The file tree keeps one height for the Files tab and one shared by the others tested here,
    // so resizing it in Overview also counts for Agent.
    EXPECT_EQ(card(M::fileTree, Mode::agent)->heightKey, QStringLiteral("fileTree.overview"));
    // The empty last field means that this card has no key under which a height is stored.
    EXPECT_EQ(card(M::agentEditableModule), (SidebarModuleCardInfo{"Agent Brief", "agentEditableModule", {}}));
    EXPECT_EQ(card(M::globalGitActivity),
              (SidebarModuleCardInfo{"Git Activity", "globalGitActivity", QStringLiteral("globalGitActivity")}));
    EXPECT_EQ(card(M::agentCLISettings)->title, QStringLiteral("Agent Config"));
    EXPECT_EQ(card(M::processesAndPorts)->title, QStringLiteral("Processes & Ports"));
    int cards = 0;
    // Goes over the whole enum, so a new module with a card changes the count and has to be added
    // here knowingly. The title check keeps the card's title and title() from drifting apart.
    for (M module : allModules()) {
        if (const auto s = card(module)) {
            ++cards;
            EXPECT_EQ(s->title, title(module));
        }
    }
    EXPECT_EQ(cards, 24);
    EXPECT_EQ(sidebarModuleMonospaceScope(M::fileTree), QuillmarshMonospaceScope::fileExplorer);
    for (M git : {M::gitStatus, M::gitHistory, M::globalGitActivity})
        EXPECT_EQ(sidebarModuleMonospaceScope(git), QuillmarshMonospaceScope::gitMetadata);
    // No scope means that no monospace switch applies to this module's text.
    EXPECT_FALSE(sidebarModuleMonospaceScope(M::sessions));
}

class SidebarCollapseStateTest : public ::testing::Test {
protected:
    // Has to stay above defaults, since members are initialised in the order of their declaration
    // and defaults opens this path.
    QString file = test::makeTempFolder(QStringLiteral("collapse")) + QStringLiteral("/defaults.conf");
    UserDefaults defaults{file};
    // Each call gives a new, unloaded object over the same defaults, which is how the tests act
    // out a restart.
    std::unique_ptr<SidebarCollapseState> state() { return std::make_unique<SidebarCollapseState>(defaults); }
};

TEST_F(SidebarCollapseStateTest, DecodingEncodingAndTheDefaultsOfAMissingKey)
{
    // Used when the key is missing altogether, and never merged into a value that is present.
    const QSet<QString> fallback{QStringLiteral("x")};
    EXPECT_EQ(SidebarCollapseState::decodeCollapsedIDs(std::nullopt, fallback), fallback);
    EXPECT_EQ(SidebarCollapseState::decodeCollapsedIDs(QStringLiteral("b\n\na\n"), fallback),
              (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    // A stored empty value, or one of line feeds only, means nothing is collapsed.
    EXPECT_TRUE(SidebarCollapseState::decodeCollapsedIDs(QString(), fallback).isEmpty());
    EXPECT_TRUE(SidebarCollapseState::decodeCollapsedIDs(QStringLiteral("\n\n"), fallback).isEmpty());
    // IDs are split at line feeds and not trimmed, so the spaces stay part of the ID.
    EXPECT_EQ(SidebarCollapseState::decodeCollapsedIDs(QStringLiteral(" a "), fallback), QSet<QString>{" a "});
    // A QSet has no fixed order. Sorting before joining gives the same text for the same set, and
    // no line feed is added at the end.
    EXPECT_EQ(SidebarCollapseState::encodeCollapsedIDs({QStringLiteral("b"), QStringLiteral("a")}),
              QStringLiteral("a\nb"));

    auto first = state();
    EXPECT_FALSE(first->isSectionCollapsed(QStringLiteral("toolCalls"))) << "nothing before loading";
    first->loadIfNeeded();
    // A missing key gives the built-in defaults: 4 collapsed sections and 12 collapsed
    // subheadings.
    EXPECT_EQ(first->collapsedSections().size(), 4);
    EXPECT_EQ(first->collapsedSubheadings().size(), 12);
    EXPECT_TRUE(first->isSectionCollapsed(QStringLiteral("toolCalls")));
    EXPECT_TRUE(first->isSubheadingCollapsed(QStringLiteral("gitStatus.worktrees")));
    EXPECT_FALSE(defaults.contains(SidebarCollapseState::sectionsKey)) << "loading writes nothing";
}

TEST_F(SidebarCollapseStateTest, TogglesAreSavedAndAnEmptySetSurvivesARestart)
{
    // Has an empty line and a line feed at the end, to show later that a save writes the text in
    // its tidy form.
    defaults.setValue(SidebarCollapseState::sectionsKey, QStringLiteral("b\n\na\n"));
    auto first = state();
    first->toggleSection(QStringLiteral("c"));
    EXPECT_EQ(defaults.string(SidebarCollapseState::sectionsKey), QStringLiteral("b\n\na\n"))
        << "nothing is written before loading";
    first->loadIfNeeded();
    // Created after loading, so that a signal sent by the load itself is not counted.
    QSignalSpy sections(first.get(), &SidebarCollapseState::sectionsChanged);
    // The c toggled before loading was thrown away with the load.
    EXPECT_EQ(first->collapsedSections(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    // The result tells whether the section is now expanded: a was collapsed and opens, so true;
    // gitHistory was open and closes, so false.
    EXPECT_TRUE(first->toggleSection(QStringLiteral("a")));
    EXPECT_FALSE(first->toggleSection(QStringLiteral("gitHistory")));
    EXPECT_EQ(sections.count(), 2);
    // From a and b, the first toggle takes out a and the second adds gitHistory.
    EXPECT_EQ(defaults.string(SidebarCollapseState::sectionsKey), QStringLiteral("b\ngitHistory"));
    // Toggling a section saves the subheadings as well, here the 12 defaults. If the key were
    // missing, splitting the empty fallback would give one piece, not 12.
    EXPECT_EQ(defaults.string(SidebarCollapseState::subheadingsKey).value_or(QString()).split(u'\n').size(), 12);

    first->toggleSection(QStringLiteral("b"));
    first->toggleSection(QStringLiteral("gitHistory"));
    // An optional that holds an empty text, not an empty optional. With the key removed instead, a
    // restart would bring the four default sections back.
    EXPECT_EQ(defaults.string(SidebarCollapseState::sectionsKey), QString());
    auto restarted = state();
    restarted->loadIfNeeded();
    EXPECT_TRUE(restarted->collapsedSections().isEmpty()) << "expanding everything survives a restart";

    // One of the 12 default subheadings, which the earlier saves stored as collapsed, so this
    // toggle expands it.
    restarted->toggleSubheading(QStringLiteral("agentConfig.hooks"));
    EXPECT_FALSE(restarted->isSubheadingCollapsed(QStringLiteral("agentConfig.hooks")));
}

TEST_F(SidebarCollapseStateTest, DemoModeExpandsEverythingWithoutSaving)
{
    auto shared = state();
    shared->loadIfNeeded();
    shared->toggleSection(QStringLiteral("gitHistory"));
    // Holds the four defaults plus gitHistory, which the toggle above has just collapsed and
    // saved.
    const std::optional<QString> stored = defaults.string(SidebarCollapseState::sectionsKey);
    shared->expandAllWithoutSaving();
    EXPECT_TRUE(shared->collapsedSections().isEmpty());
    EXPECT_TRUE(shared->collapsedSubheadings().isEmpty());
    EXPECT_EQ(defaults.string(SidebarCollapseState::sectionsKey), stored);
    // Reads the defaults afresh, while the shared object goes on with its emptied sets. The two
    // objects do not tell each other about changes.
    auto restarted = state();
    restarted->loadIfNeeded();
    EXPECT_TRUE(restarted->isSectionCollapsed(QStringLiteral("gitHistory"))) << "the earlier state comes back";
    // The next toggle saves the emptied sets with its own change.
    shared->toggleSection(QStringLiteral("notes"));
    // Just the new ID: the five stored sections are overwritten, because a save writes the whole
    // set in memory and does not merge it with the stored one.
    EXPECT_EQ(defaults.string(SidebarCollapseState::sectionsKey), QStringLiteral("notes"));
    EXPECT_EQ(defaults.string(SidebarCollapseState::subheadingsKey), QString());
}

} // namespace
} // namespace qm
