#pragma once

#include <functional>

namespace qm {

// The main() of a benchmark of widgets: runs the benchmarks the command line chooses in an
// off-screen (unless QT_QPA_PLATFORM says otherwise) application whose messages are
// dropped, since the off-screen platform warns on every window mask and raise.
// `beforeRun` runs once the application exists (shared fixtures built outside the timing);
// `beforeExit` runs while it still exists: there a benchmark frees the widgets it kept.
int runWidgetBenchmarks(int &argc, char **argv, const std::function<void()> &beforeRun = {},
                        const std::function<void()> &beforeExit = {});

} // namespace qm
