/*
 * Tests the environment, dependencies, and ports-and-processes cards of the sidebar at two levels.
 * The ProjectProbeCardModels tests pass plain entry lists straight to the model functions and
 * check the texts, cut-offs and colours that come back. The ProjectProbeCardTest tests show a
 * module view, feed it by editing a TmuxPollResult inside poll(), and then look up child widgets
 * by name. Order matters there: show() comes before the first poll(), and later polls change the
 * same card while the test still holds widget pointers from before. Numbered entries from facts()
 * and dependencies() serve both levels.
 */
#include "ui/modules/module_card_test.h"

#include "ui/kit/module_action_pill.h"
#include "ui/kit/module_subheading.h"
#include "ui/kit/scrollable_if_needed.h"
#include "ui/kit/text_run_line.h"
#include "ui/modules/project/dependencies_module.h"
#include "ui/modules/project/environment_module.h"
#include "ui/modules/project/processes_and_ports_module.h"
#include "ui/modules/project/project_probe_card_models.h"

#include <QtTest/QTest>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

namespace qm {
namespace {

using M = SidebarModuleID;

// Keys run from KEY_0 to KEY_(count-1), so the key of the last entry kept tells where a list was
// cut. A count of 0 gives an empty list.
QList<EnvironmentEntry> facts(int count)
{
    QList<EnvironmentEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({QStringLiteral("KEY_%1").arg(i), QStringLiteral("value %1").arg(i)});
    return entries;
}

// Only the name and version change with the index; manager and manifest are the same in every
// entry. The last name therefore shows the cut: package-49 is the 50th entry.
QList<DependencyEntry> dependencies(int count)
{
    QList<DependencyEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({QStringLiteral("npm"), QStringLiteral("package-%1").arg(i), QStringLiteral("1.0.%1").arg(i),
                        QStringLiteral("package.json")});
    return entries;
}

const QList<RuntimeEntry> threeRuntimes{{QStringLiteral("node"), QStringLiteral("20.1.0")},
                                        {QStringLiteral("python"), QStringLiteral("3.12.1")},
                                        {QStringLiteral("go"), QStringLiteral("1.22")}};

TEST(ProjectProbeCardModels, EnvironmentSubtitleCountsRuntimesAndTheFirst35Facts)
{
    // One row of the table: the input, then what the model must give back. The field shown is the
    // number of entries left after the cut, not the number passed in, and is a qsizetype so that
    // it compares with QList::size() without mixing types.
    struct Case {
        QList<RuntimeEntry> runtimes;
        int facts;
        QString subtitle;
        qsizetype shown;
    };
    // The rows cover both parts filled, runtimes alone, nothing at all, and more facts than fit.
    // With no runtimes that part of the subtitle is dropped rather than written as 0, while the
    // vars part stays even at 0. The wording does not change for a single runtime.
    const Case cases[] = {
        {threeRuntimes, 12, QStringLiteral("3 runtimes, 12 vars"), 12},
        {threeRuntimes.first(1), 0, QStringLiteral("1 runtimes, 0 vars"), 0},
        {{}, 0, QStringLiteral("0 vars"), 0},
        {{}, 40, QStringLiteral("35 vars"), 35},
    };
    for (const Case &c : cases) {
        const EnvironmentCardModel model = environmentCardModel(c.runtimes, facts(c.facts));
        EXPECT_EQ(model.subtitle, c.subtitle);
        EXPECT_EQ(model.entries.size(), c.shown);
        // Runtimes alone are enough to make the card non-empty: the second row has one runtime and
        // no facts.
        EXPECT_EQ(model.isEmpty(), c.runtimes.isEmpty() && c.facts == 0) << c.subtitle.toStdString();
    }
    // The size check alone would also pass if the last 35 were kept. Keys count from 0, so KEY_34
    // as the last one shows that the first 35 of the 40 survive.
    EXPECT_EQ(environmentCardModel({}, facts(40)).entries.last().key, QStringLiteral("KEY_34"));
}

TEST(ProjectProbeCardModels, DependenciesShowTheFirst50AndCountThem)
{
    EXPECT_EQ(dependenciesCardModel({}).subtitle, QStringLiteral("0 detected"));
    EXPECT_EQ(dependenciesCardModel(dependencies(12)).subtitle, QStringLiteral("12 detected"));
    const DependenciesCardModel many = dependenciesCardModel(dependencies(80));
    EXPECT_EQ(many.subtitle, QStringLiteral("50 detected"));
    // Stops the test here on a wrong size, because last() on an empty list is not allowed.
    ASSERT_EQ(many.entries.size(), 50);
    EXPECT_EQ(many.entries.last().name, QStringLiteral("package-49"));
}

TEST(ProjectProbeCardModels, PortsAndProcessesCountHiddenPortsAndColourTheProject)
{
    // The trailing flag is what decides the outcome below: the entry with true counts as the
    // project's own, the one with false as foreign.
    const QList<ListeningPortEntry> ports{{3000, QStringLiteral("node"), 11, true},
                                          {5432, QStringLiteral("postgres"), 12, false}};
    const QList<DevProcessEntry> processes{{21, QStringLiteral("vite"), QStringLiteral("node vite"), 50, 1.5, true},
                                           {22, QStringLiteral("cargo"), QStringLiteral("cargo build"), 50.6, 0.4, false}};

    const ProcessesAndPortsModel projectOnly = processesAndPortsModel(ports, processes, false);
    // The subtitle counts 2 ports and 2 processes whether or not they are shown, so it stays 4 in
    // both modes although only one port is listed here.
    EXPECT_EQ(projectOnly.subtitle, QStringLiteral("4"));
    // The pill names what a click would switch to, not the current mode, so the project-only list
    // carries "Show all".
    EXPECT_EQ(projectOnly.pillTitle, QStringLiteral("Show all"));
    ASSERT_EQ(projectOnly.ports.size(), 1);
    EXPECT_EQ(projectOnly.ports[0].port, QStringLiteral(":3000"));
    EXPECT_EQ(projectOnly.ports[0].portColor, (ThemeColor{ThemeColorRole::green, 1}));
    EXPECT_EQ(projectOnly.ports[0].nameColor, (ThemeColor{ThemeColorRole::text1, 0.85}));

    const ProcessesAndPortsModel all = processesAndPortsModel(ports, processes, true);
    EXPECT_EQ(all.subtitle, QStringLiteral("4"));
    EXPECT_EQ(all.pillTitle, QStringLiteral("Project only"));
    ASSERT_EQ(all.ports.size(), 2);
    // The foreign port gets text3 for both number and name, with the name fainter still at 0.7.
    // The project's port has green and text1 at 0.85 instead.
    EXPECT_EQ(all.ports[1].portColor, (ThemeColor{ThemeColorRole::text3, 1}));
    EXPECT_EQ(all.ports[1].nameColor, (ThemeColor{ThemeColorRole::text3, 0.7}));

    // 50 % is not above the threshold; 50.6 % is, and reads 51%.
    ASSERT_EQ(all.processes.size(), 2);
    EXPECT_EQ(all.processes[0].cpu, QStringLiteral("50%"));
    EXPECT_EQ(all.processes[0].cpuColor, (ThemeColor{ThemeColorRole::text3, 1}));
    // Name and CPU colours are independent: this process is green for belonging to the project,
    // while its 50% stays in the neutral colour.
    EXPECT_EQ(all.processes[0].nameColor, (ThemeColor{ThemeColorRole::green, 1}));
    EXPECT_EQ(all.processes[1].cpu, QStringLiteral("51%"));
    EXPECT_EQ(all.processes[1].cpuColor, (ThemeColor{ThemeColorRole::orange, 1}));
    // Memory is rounded to a whole percent as well, so 0.4 reads 0%.
    EXPECT_EQ(all.processes[1].memory, QStringLiteral("0%"));

    const ProcessesAndPortsModel none = processesAndPortsModel({}, {}, false);
    // With nothing to count the subtitle has no value at all, as opposed to the "0 vars" and "0
    // detected" of the other two models.
    EXPECT_FALSE(none.subtitle.has_value());
    EXPECT_TRUE(none.isEmpty());
    // Ports of other processes only: the ports block stands, with nothing shown.
    const ProcessesAndPortsModel foreign = processesAndPortsModel(ports.mid(1), {}, false);
    // ports.mid(1) leaves only the foreign 5432. showsPorts follows the ports found, not the ports
    // listed, which keeps the block, and with it the pill that reveals them, on the card.
    EXPECT_TRUE(foreign.showsPorts);
    EXPECT_TRUE(foreign.ports.isEmpty());
    EXPECT_FALSE(foreign.isEmpty());
}

// Adds nothing to the base fixture; it gives the widget tests a suite name of their own.
class ProjectProbeCardTest : public test::ModuleCardTest {};

TEST_F(ProjectProbeCardTest, EnvironmentShowsItsEmptySentenceRuntimesGridAndAFactListThatScrollsPast10)
{
    show(M::environment, test::makeModuleView<EnvironmentModuleView>);
    EXPECT_EQ(subtitle(M::environment), QStringLiteral("0 vars"));
    auto *empty = part<QLabel>(M::environment, QStringLiteral("emptyText"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(shown(empty));
    EXPECT_EQ(empty->text(), QStringLiteral("No environment context available."));

    poll([](TmuxPollResult &r) {
        r.runtimes = threeRuntimes;
        r.environment = facts(10);
    });
    EXPECT_EQ(subtitle(M::environment), QStringLiteral("3 runtimes, 10 vars"));
    EXPECT_FALSE(shown(empty));
    EXPECT_EQ(part<ModuleSubheading>(M::environment, QStringLiteral("runtimesHeading"))->text(),
              QStringLiteral("Runtimes (3)"));
    EXPECT_TRUE(shown(part(M::environment, QStringLiteral("environmentHairline"))));
    // Two cells in the first row, the third alone on the left of the second.
    const QList<TextRunLine *> cells = body(M::environment)->findChildren<TextRunLine *>(QStringLiteral("runtimeCell"));
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[2]->geometry().x(), cells[0]->geometry().x());
    EXPECT_GT(cells[2]->geometry().y(), cells[0]->geometry().y());
    EXPECT_GT(cells[1]->geometry().x(), cells[0]->geometry().x());
    EXPECT_EQ(cells[1]->text(), QStringLiteral("python 3.12.1"));
    auto *list = part<ScrollableIfNeeded>(M::environment, QStringLiteral("scrollableIfNeeded"));
    ASSERT_TRUE(list);
    // Ten facts are the most the list holds without scrolling; the next poll brings 11 and tips it
    // over.
    EXPECT_FALSE(list->scrolls());

    // The empty list replaces the three runtimes of the first poll, so their block, the hairline
    // and their part of the subtitle must all go.
    poll([](TmuxPollResult &r) {
        r.runtimes = QList<RuntimeEntry>{};
        r.environment = facts(11);
    });
    EXPECT_EQ(subtitle(M::environment), QStringLiteral("11 vars"));
    EXPECT_FALSE(shown(part(M::environment, QStringLiteral("environmentRuntimes"))));
    EXPECT_FALSE(shown(part(M::environment, QStringLiteral("environmentHairline"))));
    // The pointer dates from before this poll, so the view has to keep the same list widget across
    // updates instead of building a new one.
    EXPECT_TRUE(list->scrolls());
    EXPECT_LE(list->scroller()->maximumHeight(), 300);
}

TEST_F(ProjectProbeCardTest, EnvironmentValuesAreCutInTheMiddleAndKeysDrawnWhole)
{
    show(M::environment, test::makeModuleView<EnvironmentModuleView>);
    // 20 times 16 characters plus "end" makes 323, far more than a sidebar row can hold. The
    // distinct start and end let the checks below tell which part was left out.
    const QString longValue = QStringLiteral("/very/long/path/").repeated(20) + QStringLiteral("end");
    poll([&](TmuxPollResult &r) { r.environment = QList<EnvironmentEntry>{{QStringLiteral("PATH"), longValue}}; });
    auto *row = part<TextRunLine>(M::environment, QStringLiteral("environmentEntry"));
    ASSERT_TRUE(row);
    const QStringList texts = row->displayedTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("PATH"));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("/very")));
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral("end")));
    // U+2026 is the ellipsis put in place of the missing middle.
    EXPECT_TRUE(texts[1].contains(QChar(0x2026)));
    // Run 1 is the value. It must end inside the row, with half a pixel allowed for fractional
    // text widths.
    EXPECT_LE(row->runRect(1).right(), row->width() + 0.5);
}

TEST_F(ProjectProbeCardTest, DependenciesListTheFirst50WithBadgesAndScrollPast10)
{
    show(M::dependencies, test::makeModuleView<DependenciesModuleView>);
    EXPECT_EQ(subtitle(M::dependencies), QStringLiteral("0 detected"));
    EXPECT_EQ(part<QLabel>(M::dependencies, QStringLiteral("emptyText"))->text(),
              QStringLiteral("No dependencies detected for this project yet."));

    QList<DependencyEntry> ten = dependencies(10);
    // An entry without a version, to check that its row leaves the version out rather than drawing
    // an empty run.
    ten[0].version.clear();
    // The same name from another manifest is another row.
    ten[1] = {QStringLiteral("npm"), QStringLiteral("package-0"), QStringLiteral("2.0.0"), QStringLiteral("web/package.json")};
    poll([&](TmuxPollResult &r) { r.dependencies = ten; });
    EXPECT_EQ(subtitle(M::dependencies), QStringLiteral("10 detected"));
    auto *list = part<ScrollableIfNeeded>(M::dependencies, QStringLiteral("scrollableIfNeeded"));
    EXPECT_FALSE(list->scrolls());
    const QList<TextRunLine *> rows = body(M::dependencies)->findChildren<TextRunLine *>(QStringLiteral("dependencyRow"));
    // Rows matched by manager and name alone would merge the two package-0 entries and leave 9.
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[0]->displayedTexts(), (QStringList{QStringLiteral("npm"), QStringLiteral("package-0")}));
    EXPECT_EQ(rows[1]->text(), QStringLiteral("npm package-0 2.0.0"));
    // Run 0 is the manager name, "npm", and it is the one drawn with a badge.
    EXPECT_TRUE(rows[0]->runs()[0].badge.has_value());

    poll([&](TmuxPollResult &r) { r.dependencies = dependencies(80); });
    EXPECT_EQ(subtitle(M::dependencies), QStringLiteral("50 detected"));
    EXPECT_TRUE(list->scrolls());
    EXPECT_LE(list->scroller()->maximumHeight(), 300);
    int visibleRows = 0;
    // Rows are counted by visibility, since a hidden row would still be found as a child.
    // isVisibleTo(list) asks whether a row is hidden explicitly, not whether it is scrolled into
    // view, so rows beyond the visible part of the list count too.
    for (TextRunLine *row : body(M::dependencies)->findChildren<TextRunLine *>(QStringLiteral("dependencyRow")))
        visibleRows += row->isVisibleTo(list) ? 1 : 0;
    EXPECT_EQ(visibleRows, 50);
}

TEST_F(ProjectProbeCardTest, PortsHideForeignPortsUntilShowAllAndProcessesShowTheirUse)
{
    show(M::processesAndPorts, test::makeModuleView<ProcessesAndPortsModuleView>);
    EXPECT_EQ(subtitle(M::processesAndPorts), QStringLiteral("<none>"));
    EXPECT_EQ(part<QLabel>(M::processesAndPorts, QStringLiteral("emptyText"))->text(),
              QStringLiteral("No listening ports or dev processes detected."));

    // Both ports are foreign, so the default mode has ports to count but none to list: the
    // subtitle says 2 and the heading 0.
    poll([](TmuxPollResult &r) {
        r.listeningPorts = QList<ListeningPortEntry>{{5432, QStringLiteral("postgres"), 12, false},
                                                     {6379, QStringLiteral("redis"), 13, false}};
    });
    EXPECT_EQ(subtitle(M::processesAndPorts), QStringLiteral("2"));
    auto *heading = part<ModuleSubheading>(M::processesAndPorts, QStringLiteral("portsHeading"));
    auto *pill = part<ModuleActionPill>(M::processesAndPorts, QStringLiteral("showAllPortsToggle"));
    ASSERT_TRUE(heading && pill);
    EXPECT_EQ(heading->text(), QStringLiteral("Ports (0)"));
    EXPECT_EQ(pill->text(), QStringLiteral("Show all"));
    EXPECT_FALSE(shown(part(M::processesAndPorts, QStringLiteral("processesHeading"))));
    // Searches the card afresh on each call, so it can be used before and after the click, and
    // skips cells that exist but are hidden.
    auto shownCells = [this] {
        QStringList texts;
        for (TextRunLine *cell : body(M::processesAndPorts)->findChildren<TextRunLine *>(QStringLiteral("portCell")))
            if (shown(cell))
                texts.append(cell->text());
        return texts;
    };
    EXPECT_TRUE(shownCells().isEmpty());

    pill->click();
    // The state and the card are read only after settle(), once the click has been dealt with.
    settle();
    // The choice is kept in the shared state values, not only in the pill.
    EXPECT_TRUE(state->values().showAllPorts);
    EXPECT_EQ(heading->text(), QStringLiteral("Ports (2)"));
    EXPECT_EQ(pill->text(), QStringLiteral("Project only"));
    EXPECT_EQ(shownCells(), (QStringList{QStringLiteral(":5432 postgres"), QStringLiteral(":6379 redis")}));
    EXPECT_EQ(subtitle(M::processesAndPorts), QStringLiteral("2"));

    // showAllPorts is still on from the click, yet with no ports found the header goes away
    // regardless. The subtitle now counts just the 3 processes.
    poll([](TmuxPollResult &r) {
        r.listeningPorts = QList<ListeningPortEntry>{};
        r.devProcesses = QList<DevProcessEntry>{
            {21, QStringLiteral("vite"), QStringLiteral("node ./node_modules/.bin/vite --port 3000"), 51, 2.2, true},
            {22, QStringLiteral("tsc"), QStringLiteral("tsc -w"), 3, 1, false},
            {23, QStringLiteral("esbuild"), QStringLiteral("esbuild --watch"), 0, 0.2, false}};
    });
    EXPECT_EQ(subtitle(M::processesAndPorts), QStringLiteral("3"));
    EXPECT_FALSE(shown(part(M::processesAndPorts, QStringLiteral("portsHeader"))));
    EXPECT_EQ(part<ModuleSubheading>(M::processesAndPorts, QStringLiteral("processesHeading"))->text(),
              QStringLiteral("Processes (3)"));
    auto *row = part<TextRunLine>(M::processesAndPorts, QStringLiteral("processRow"));
    ASSERT_TRUE(row);
    // The row found is that of vite, the first process. Run 3 holds its CPU share, and 51 is just
    // above the threshold of 50, hence orange.
    EXPECT_EQ(row->runs()[3].text, QStringLiteral("51%"));
    EXPECT_EQ(row->runs()[3].color, (ThemeColor{ThemeColorRole::orange, 1}));
    // The percentages stand at the trailing edge.
    EXPECT_NEAR(row->runRect(4).right(), row->width(), 1);

    // A Codex window on another project takes the header: the pane's processes are not
    // that project's, and neither are they said to be none.
    focusCodexWindow(QStringLiteral("/work/blog"));
    EXPECT_EQ(subtitle(M::processesAndPorts), QStringLiteral("<none>"));
    EXPECT_FALSE(shown(part(M::processesAndPorts, QStringLiteral("processRows"))));
    EXPECT_FALSE(shown(part(M::processesAndPorts, QStringLiteral("emptyText"))));
    // Dropping the focus brings the 3 processes back without another poll, so the polled entries
    // must outlive the time the other project holds the header.
    focusCodexWindow(std::nullopt);
    EXPECT_EQ(subtitle(M::processesAndPorts), QStringLiteral("3"));
    EXPECT_TRUE(shown(part(M::processesAndPorts, QStringLiteral("processRows"))));
}

} // namespace
} // namespace qm
