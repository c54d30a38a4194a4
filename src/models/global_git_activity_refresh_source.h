#pragma once

namespace qm {

// Why cross-project git activity was asked for. Only unforced requests from the
// session panes are throttled; launch and explicit requests never are.
enum class GlobalGitActivityRefreshSource { launch, manual, sessionPanes };

} // namespace qm
