/*
 * Sends a line straight to the standard error descriptor, past any stdio buffer.
 */
#include "base/standard_error.h"

#include <unistd.h>

namespace qm {

void writeToStandardError(const QByteArray &line)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
}

} // namespace qm
