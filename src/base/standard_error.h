#pragma once

#include <QtCore/QByteArray>

namespace qm {

// Writes `line` to standard error in one write(2): lines from different threads never
// interleave, and no logging rule hides it (it is where a quit can still speak).
void writeToStandardError(const QByteArray &line);

} // namespace qm
