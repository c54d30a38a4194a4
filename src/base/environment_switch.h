#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

namespace qm {

// Environment switches are read trimmed and lower-cased; "1", "true", "yes" and "on"
// mean on, anything else (or no variable) off.
bool environmentSwitchValueIsOn(const QString &value);
bool environmentSwitchIsOn(const char *name);

} // namespace qm
