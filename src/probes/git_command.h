#pragma once

#include <QtCore/QStringList>

#include <initializer_list>

namespace qm {

// Every git command of the project probes gets this many seconds before it is stopped;
// a slow repository then shows nothing rather than holding up the refresh.
inline constexpr double gitCommandTimeout = 8.0;

// `git -c core.fsmonitor=false -C <folder> <rest>`: a file-system monitor daemon
// configured by the user's repository is never started by a probe.
inline QStringList gitArguments(const QString &folder, std::initializer_list<QString> rest)
{
    QStringList arguments{QStringLiteral("git"), QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false"),
                          QStringLiteral("-C"), folder};
    arguments.append(QStringList(rest));
    return arguments;
}

} // namespace qm
