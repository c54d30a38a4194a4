/*
 * Checks how a later launch reaches the one already running through a named local socket. The name
 * comes from a user id and a home folder, one channel listens on it, and a notification sent to
 * that name makes the listener emit reopenRequested. The tests use real sockets in the temporary
 * folder, including one that has a file but no listener.
 */
#include "app/running_instance_channel.h"

#include "support/event_loop_wait.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qm {
namespace {

QString uniqueName()
{
    // A new id for each call keeps test runs at the same time from meeting on one socket.
    return QStringLiteral("quillmarsh-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(RunningInstanceChannel, NameDependsOnUserAndHome)
{
    const QString name = RunningInstanceChannel::serverName(1000, QStringLiteral("/home/a"));
    EXPECT_TRUE(name.startsWith(QStringLiteral("quillmarsh-1000-")));
    EXPECT_EQ(name, RunningInstanceChannel::serverName(1000, QStringLiteral("/home/a")));
    EXPECT_NE(name, RunningInstanceChannel::serverName(1001, QStringLiteral("/home/a")));
    EXPECT_NE(name, RunningInstanceChannel::serverName(1000, QStringLiteral("/home/b")));
}

TEST(RunningInstanceChannel, ASecondLaunchReachesTheFirst)
{
    const QString name = uniqueName();
    EXPECT_FALSE(RunningInstanceChannel::notifyRunningInstance(name, 500)) << "nobody listens yet";

    RunningInstanceChannel first;
    ASSERT_TRUE(first.listen(name));
    int reopens = 0;
    QObject::connect(&first, &RunningInstanceChannel::reopenRequested, [&] { ++reopens; });
    EXPECT_TRUE(RunningInstanceChannel::notifyRunningInstance(name));
    // The signal may arrive only once this thread handles events, so the count is awaited instead
    // of read straight after the notification.
    EXPECT_TRUE(test::processEventsUntil([&] { return reopens == 1; }));

    // While the first listens, nobody else can take the name.
    RunningInstanceChannel second;
    EXPECT_FALSE(second.listen(name));
}

TEST(RunningInstanceChannel, ASocketLeftBehindIsReplaced)
{
    // A socket file that nobody serves, as a killed instance leaves it.
    const QString name = uniqueName();
    // This has to be the path the channel itself uses for the name; elsewhere the leftover file
    // would not be in its way and the test would prove nothing.
    const QByteArray path = QFile::encodeName(QDir::tempPath() + u'/' + name);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the terminating zero, which the zeroed address already holds
    // because only the path's own bytes are copied.
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // bind creates the socket file and closing the descriptor does not remove it, so the file
    // stays with nobody behind it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));

    EXPECT_FALSE(RunningInstanceChannel::notifyRunningInstance(name, 500));
    RunningInstanceChannel channel;
    EXPECT_TRUE(channel.listen(name));
    EXPECT_TRUE(RunningInstanceChannel::notifyRunningInstance(name));
}

} // namespace
} // namespace qm
