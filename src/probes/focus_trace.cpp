#include "probes/focus_trace.h"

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
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
}

} // namespace qm::FocusTrace
