#pragma once

namespace qm {

// Raises the process's soft limit on open files to its hard limit (the common soft
// limit of 1,024 is a default for old select()-based programs, not a ceiling the
// system needs). Called once at start; a refusal leaves the limit as it was.
void raiseOpenFileLimit();

} // namespace qm
