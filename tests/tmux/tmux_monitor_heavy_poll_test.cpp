/*
 * Checks which of the slower probes a poll plans, and that loading runs no others.
 */
#include "tmux/tmux_monitor_heavy_poll.h"

#include "support/probe_record_printers.h"
#include "support/scripted_command_runner.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace TmuxHeavyPoll;
using test::ScriptedCommandRunner;

// The runtimes go by age, the rest by what is on screen: 100 seconds is too recent to look again,
// 900 seconds is due, and never having looked counts as due.
TEST(HeavyPollPlanning, ProbesOnlyWhatIsShownOrDue)
{
    const Date now = Date::fromReferenceSeconds(10000);
    const std::optional<Date> never;
    const std::optional<Date> recently = now.addingSeconds(-100);
    const std::optional<Date> longAgo = now.addingSeconds(-900);
    struct Case {
        const char *name;
        std::optional<QString> project;
        bool module, history;
        std::optional<Date> runtimesAt;
        std::optional<HeavyPollPlan> plan;
    };
    // Showing the module turns on two probes, the history only the second of them. A plan with
    // nothing in it is no plan at all.
    const Case cases[] = {
        {"no project", std::nullopt, true, true, never, std::nullopt},
        {"history only", "/p", false, true, recently, HeavyPollPlan{"/p", false, true, false}},
        {"nothing wanted", "/p", false, false, recently, std::nullopt},
        {"first poll", "/p", false, false, never, HeavyPollPlan{"/p", false, false, true}},
        {"runtimes due", "/p", false, false, longAgo, HeavyPollPlan{"/p", false, false, true}},
        {"module shown", "/p", true, false, recently, HeavyPollPlan{"/p", true, true, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(planHeavyPoll(c.project, c.module, c.history, c.runtimesAt, now), c.plan) << c.name;
}

TEST(HeavyPollPlanning, RunsOnlyThePlannedProbes)
{
    ScriptedCommandRunner runner;
    // Commands fail at once, so nothing depends on the machine's processes.
    runner.setAnswer([](const QStringList &) { return CommandResult{1, {}, {}}; });
    const HeavyPollData data = loadHeavyPollData({"/p", false, true, false}, runner.runner());
    // The probe ran and failed, which gives an empty list; probes outside the plan leave their
    // values unset.
    EXPECT_EQ(data.devProcesses, QList<DevProcessEntry>());
    EXPECT_FALSE(data.listeningPorts || data.runtimes);
    EXPECT_EQ(runner.calls(), (QList<QStringList>{{"ps", "-eo", "pid,pcpu,pmem,args"}}));
}

} // namespace
} // namespace qm
