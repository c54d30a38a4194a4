#pragma once

#include "models/compiler_api_focus_models.h"

#include <QtCore/QString>

namespace qm {

struct SidebarStoreState;

// The focus diagnostics record from a copy of the store's state and the two Codex
// diagnostics files in `diagnosticsFolder` (~/.quillmarsh), each left out when it is
// missing or does not decode. Reads files, so it runs on a request thread.
CompilerAPIFocusResponse compilerFocusResponse(const SidebarStoreState &state, Date now,
                                               const QString &diagnosticsFolder);

} // namespace qm
