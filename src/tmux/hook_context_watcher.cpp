#include "tmux/hook_context_watcher.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QTimer>

#include <sys/stat.h>

#include <optional>

namespace qm {

namespace {

std::optional<quint64> regularFileInode(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return quint64(status.st_ino);
}

} // namespace

HookContextWatcher::HookContextWatcher(QStringList filePaths, QObject *parent)
    : QObject(parent)
    , m_filePaths(std::move(filePaths))
    , m_watcher(new QFileSystemWatcher(this))
    , m_settleTimer(new QTimer(this))
{
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(settleMilliseconds);
    connect(m_settleTimer, &QTimer::timeout, this, &HookContextWatcher::settle);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &HookContextWatcher::noteEvent);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &HookContextWatcher::noteFolderEvent);
    rearm();
}

HookContextWatcher::~HookContextWatcher() = default;

void HookContextWatcher::rearm()
{
    for (const QString &path : m_filePaths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!m_watcher->directories().contains(folder) && QFileInfo(folder).isDir())
            m_watcher->addPath(folder);

        const std::optional<quint64> inode = regularFileInode(path);
        const bool watched = m_watcher->files().contains(path);
        if (watched && inode && m_watchedInodes.value(path) == *inode)
            continue;
        // Gone, or the watch follows the file that was renamed over.
        if (watched)
            m_watcher->removePath(path);
        m_watchedInodes.remove(path);
        if (inode && m_watcher->addPath(path))
            m_watchedInodes.insert(path, *inode);
    }
}

QStringList HookContextWatcher::watchedFiles() const
{
    return m_watcher->files();
}

QStringList HookContextWatcher::watchedFolders() const
{
    return m_watcher->directories();
}

void HookContextWatcher::noteFolderEvent()
{
    // The folder holds other busy files (settings saved by rename, database journals):
    // only a hook-context file that appeared, went or was replaced counts.
    for (const QString &path : m_filePaths) {
        const std::optional<quint64> inode = regularFileInode(path);
        const std::optional<quint64> watched =
            m_watchedInodes.contains(path) ? std::optional(m_watchedInodes.value(path)) : std::nullopt;
        if (inode != watched) {
            noteEvent();
            return;
        }
    }
}

void HookContextWatcher::noteEvent()
{
    // Not restarted by later events: a steady stream still reports every few ms.
    if (!m_settleTimer->isActive())
        m_settleTimer->start();
}

void HookContextWatcher::settle()
{
    // Re-armed first, so a write that follows the read below reports again.
    rearm();
    emit changed();
}

} // namespace qm
