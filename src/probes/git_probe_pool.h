#pragma once

class QThreadPool;

namespace qm {

// The threads that run one project's git probes beside each other (its status, history,
// worktrees and diffs), so that a load takes as long as its slowest probe rather than
// their sum. The probes mostly wait on git. Callers take part in their own work
// (runForEachIndex), so a busy pool makes a load sequential, never stuck.
QThreadPool &gitProbePool();

} // namespace qm
