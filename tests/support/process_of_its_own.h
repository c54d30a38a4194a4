#pragma once

#include <functional>

namespace qm::test {

// Runs `scenario` in a child process of its own (a copy of the test program that runs
// only this test), for what changes the whole process for good, such as the quit
// (ProcessQuit). The test fails when the scenario fails; its messages are in the test's
// output.
void expectInProcessOfItsOwn(const std::function<void()> &scenario);

} // namespace qm::test
