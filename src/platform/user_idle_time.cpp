#include "platform/user_idle_time.h"

#include "platform/x_screen_saver_idle_time.h"

namespace qm {

UserIdleTime &UserIdleTime::shared()
{
    static XScreenSaverIdleTime instance;
    return instance;
}

} // namespace qm
