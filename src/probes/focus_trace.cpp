/*
 * Writes one time-stamped line per call to a log file in the user's home folder when an
 * environment variable turns tracing on, and otherwise returns before touching the disk.
 */
#include "probes/focus_trace.h"

#include "base/private_data_folder.h"

#include "base/date.h"
#include "base/environment_switch.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <mutex>

namespace qm::FocusTrace {

bool focusTraceEnabled()
{
    return environmentSwitchIsOn("QUILLMARSH_FOCUS_TRACE");
}

QString focusTracePath()
{
    return QDir::homePath() + QStringLiteral("/.quillmarsh/debug/focus-trace.log");
}

void appendFocusTrace(const QString &message)
{
    if (!focusTraceEnabled())
        return;
    const QString path = focusTracePath();
    const QByteArray line = (Date::now().toIso8601WithMilliseconds() + u' ' + message + u'\n').toUtf8();
    // Shared by all callers. The time stamp is taken before the lock, so threads that wait can
    // write lines slightly out of time order.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    PrivateDataFolder::makeFolder(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Made just now: the user's alone, as every file of the data folder.
    if (file.size() == 0 && PrivateDataFolder::contains(path))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(line);
}

} // namespace qm::FocusTrace
