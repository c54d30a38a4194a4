#pragma once

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {

// A named pipe at `path`, in place of whatever was there; false when it cannot be made.
inline bool makePipe(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Runs `read` on a thread of its own and returns its result. A reader that opened one of
// `pipes` waits for a writer: when `read` has not returned after 10 s, a failure is
// recorded and each pipe's writing end is opened and closed, which releases the reader,
// so that the test fails instead of hanging.
template <typename Read>
auto withoutWaitingOnPipes(const QStringList &pipes, const char *what, Read read)
{
    auto result = std::async(std::launch::async, read);
    if (result.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << what << " waited on a pipe";
        for (const QString &pipe : pipes) {
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    }
    return result.get();
}

} // namespace qm::test
