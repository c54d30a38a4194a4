/*
 * Tries the lock once, in the constructor, and leaves the outcome in the state and failure text.
 * The open descriptor is what keeps the lock, so it is closed only when locking failed or in the
 * destructor.
 */
#include "app/running_instance_lock.h"

#include "base/private_data_folder.h"
#include "base/quillmarsh_storage_paths.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm {

namespace {

QString systemError(const QString &path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString RunningInstanceLock::defaultLockPath()
{
    return quillmarshHomeDirectoryPath() + QStringLiteral("/sidebar.lock");
}

RunningInstanceLock::RunningInstanceLock(const QString &path)
{
    // An early return here or after a failed open leaves m_state at its initial unavailable.
    if (!PrivateDataFolder::makeFolder(QFileInfo(path).absolutePath())) {
        m_failure = systemError(QFileInfo(path).absolutePath());
        return;
    }
    // Close-on-exec: a child process (tmux, git, an editor) that outlived us must not go
    // on holding the lock and keep every later launch from starting.
    m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_descriptor < 0) {
        m_failure = systemError(path);
        return;
    }
    if (::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0) {
        m_state = State::held;
        return;
    }
    // errno is read before close() below, which may change it. EWOULDBLOCK means the lock is taken
    // through another open of the file; other errors count as unavailable.
    m_state = errno == EWOULDBLOCK ? State::heldElsewhere : State::unavailable;
    if (m_state == State::unavailable)
        m_failure = systemError(path);
    ::close(m_descriptor);
    // Keeps the destructor from closing the same number twice.
    m_descriptor = -1;
}

RunningInstanceLock::~RunningInstanceLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace qm
