#include "app/process_exit_shutdown.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace qm {
namespace {

using ::testing::AllOf;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

void writeMark()
{
    std::fputs("quit steps ran\n", stderr);
}

// Each case ends a process of its own (a fresh run of this test program, as the test
// process has threads) with exit(), as Qt's X11 platform does when the X server goes.
TEST(ProcessExitShutdown, RunsTheQuitStepsOnceOnAnExitFromTheMainThreadOnly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto once = AllOf(HasSubstr("quit steps ran"), Not(ContainsRegex("quit steps ran(.|\n)*quit steps ran")));
    const auto never = Not(HasSubstr("quit steps ran"));

    EXPECT_EXIT(
        {
            ProcessExitShutdown shutdown(writeMark);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), once)
        << "an exit() while armed";
    EXPECT_EXIT(
        {
            ProcessExitShutdown shutdown([] {
                writeMark();
                std::exit(3);
            });
            std::exit(1);
        },
        ::testing::ExitedWithCode(3), once)
        << "the steps end the process themselves";
    EXPECT_EXIT(
        {
            ProcessExitShutdown shutdown(writeMark);
            shutdown.disarm();
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), never)
        << "after the normal quit";
    EXPECT_EXIT(
        {
            ProcessExitShutdown shutdown(writeMark);
            std::thread([] { std::exit(1); }).join();
        },
        ::testing::ExitedWithCode(1), never)
        << "another thread's exit(), while the main thread still runs";
}

} // namespace
} // namespace qm
