#pragma once

namespace qm {

// Every git command of the project probes gets this many seconds before it is stopped;
// a slow repository then shows nothing rather than holding up the refresh.
inline constexpr double gitCommandTimeout = 8.0;

} // namespace qm
