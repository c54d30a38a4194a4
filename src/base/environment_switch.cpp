/*
 * Reads on/off switches from environment variables; the value is normalised before the comparison,
 * so " Yes " is on, while a variable set to nothing is off.
 */
#include "base/environment_switch.h"

namespace qm {

bool environmentSwitchValueIsOn(const QString &value)
{
    const QString word = value.trimmed().toLower();
    return word == u"1" || word == u"true" || word == u"yes" || word == u"on";
}

bool environmentSwitchIsOn(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return false;
    return environmentSwitchValueIsOn(qEnvironmentVariable(name));
}

} // namespace qm
