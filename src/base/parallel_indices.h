#pragma once

#include <QtCore/QtGlobal>

#include <functional>

class QThreadPool;

namespace qm {

// Calls `function(0)` … `function(count - 1)`, each once, spread over the threads of
// `pool` and the calling thread (at most the pool's thread count at once, the caller
// included), and returns when every call has returned. The calling thread takes part,
// so the work ends even when every thread of the pool is taken (or the caller is one
// of them). The calls run under the caller's current cancel token.
//
// The end of each call is handed to the caller through a standard mutex rather than
// through Qt's own waiting, which the thread sanitizer cannot see into: what the calls
// read (the caller's containers) is safely the caller's again once this returns.
void runForEachIndex(QThreadPool &pool, qsizetype count, const std::function<void(qsizetype)> &function);

} // namespace qm
