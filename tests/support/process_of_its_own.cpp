#include "support/process_of_its_own.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace qm::test {

namespace {

// Runs the scenario, writes its failures to standard error (which the parent shows: the
// child prints no results of its own) and ends the child, with status 1 after a failure.
[[noreturn]] void runAndEnd(const std::function<void()> &scenario)
{
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        scenario();
    }
    bool failed = false;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult &result = results.GetTestPartResult(i);
        if (!result.failed())
            continue;
        failed = true;
        std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                     result.message());
    }
    std::fflush(stderr);
    std::_Exit(failed ? 1 : 0);
}

} // namespace

void expectInProcessOfItsOwn(const std::function<void()> &scenario)
{
    // A new program rather than a fork: the test process runs threads of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runAndEnd(scenario), ::testing::ExitedWithCode(0), "");
}

} // namespace qm::test
