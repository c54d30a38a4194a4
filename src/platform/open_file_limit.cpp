/*
 * Reads the RLIMIT_NOFILE pair and writes it back with both values equal, unless they already are.
 */
#include "platform/open_file_limit.h"

#include <sys/resource.h>

namespace qm {

void raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace qm
