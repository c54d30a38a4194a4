/*
 * Checks the lock file that lets one instance run and the claim that makes other launches hand
 * over to it. The first test takes and drops locks within this process. The second starts several
 * real processes, lets them go together through standard input, and follows their progress through
 * standard output and their exit codes. Each trial has its own lock path and channel name, so no
 * trial can disturb another.
 */
#include "app/running_instance_lock.h"
#include "app/sidebar_instance_claim.h"

#include "support/test_files.h"
#include "support/wait_until.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qm {
namespace {

using LockState = RunningInstanceLock::State;

TEST(RunningInstanceLock, OneHolderAtATimeUntilItGoesAndNoChildKeepsIt)
{
    const QString path = test::makeTempFolder(QStringLiteral("lock")) + QStringLiteral("/.quillmarsh/sidebar.lock");
    auto first = std::make_unique<RunningInstanceLock>(path);
    ASSERT_EQ(first->state(), LockState::held) << first->failure().toStdString();
    // Qt reports the owner's rights a second time as those of the current user, so these four
    // flags together mean mode 0600.
    EXPECT_EQ(QFileInfo(path).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The second attempt comes from the same process and must still be refused, which a lock owned
    // by the process as a whole, such as a POSIX fcntl record lock, would not do.
    EXPECT_EQ(RunningInstanceLock(path).state(), LockState::heldElsewhere);

    // A child started while the lock was held (tmux, an editor) may outlive the holder.
    QProcess child;
    // sleep is still running when the lock is dropped, so a lock descriptor inherited by it would
    // keep the next attempt from getting held.
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    first.reset();
    EXPECT_EQ(RunningInstanceLock(path).state(), LockState::held);
    child.kill();
    child.waitForFinished();

    const QString blocked = test::makeTempFolder(QStringLiteral("blocked"));
    // With a plain file where the folder belongs, the lock file cannot be created at all, which
    // has to be told apart from a lock that another holder has.
    test::writeFile(blocked + QStringLiteral("/.quillmarsh"), "a file in the folder's place");
    const RunningInstanceLock unavailable(blocked + QStringLiteral("/.quillmarsh/sidebar.lock"));
    EXPECT_EQ(unavailable.state(), LockState::unavailable);
    EXPECT_FALSE(unavailable.failure().isEmpty());
}

// Launches at the same instant (each claims as soon as all are ready): one runs, and
// every other hands over to it and ends with status 0. Then the lock is free again.
TEST(SidebarInstanceClaim, OfLaunchesAtTheSameInstantExactlyOneRuns)
{
    // The outcome depends on timing, so a single trial could pass by luck.
    constexpr int trials = 20;
    constexpr int launches = 4;
    for (int trial = 0; trial < trials; ++trial) {
        const QString lock = test::makeTempFolder(QStringLiteral("claim")) + QStringLiteral("/.quillmarsh/sidebar.lock");
        const QString channel = QStringLiteral("quillmarsh-test-") + QUuid::createUuid().toString(QUuid::Id128);
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < launches; ++i) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(QStringLiteral(QM_INSTANCE_CLAIM_PROGRAM), {lock, channel});
        }
        for (const auto &process : processes) {
            // waitForReadyRead(0) takes in what has arrived without blocking. Every process must
            // have reported ready before the first one is released, or the start-up order would
            // decide the winner.
            ASSERT_TRUE(test::waitUntil([&] {
                process->waitForReadyRead(0);
                return process->canReadLine();
            })) << "trial " << trial;
            ASSERT_EQ(process->readLine(), "ready\n") << "trial " << trial;
        }
        for (const auto &process : processes)
            process->write("g", 1);
        // write only fills a buffer, and this pushes the byte out. The buffer is checked first
        // because waitForBytesWritten returns false when nothing is left to write.
        for (const auto &process : processes)
            ASSERT_TRUE(process->bytesToWrite() == 0 || process->waitForBytesWritten(30000)) << "trial " << trial;
        const auto running = [&] {
            std::vector<QProcess *> left;
            for (const auto &process : processes) {
                // waitForFinished(0) returns false for a process that had already ended as well as
                // for one still running, so the state has to decide.
                if (!process->waitForFinished(0) && process->state() != QProcess::NotRunning)
                    left.push_back(process.get());
            }
            return left;
        };
        // Waiting for at most one, not exactly one, lets a trial in which all launches quit fail
        // at once at the size check below.
        ASSERT_TRUE(test::waitUntil([&] { return running().size() <= 1; }, 30000)) << "trial " << trial;
        const std::vector<QProcess *> left = running();
        ASSERT_EQ(left.size(), 1u) << "trial " << trial << ": no launch stayed";
        QProcess &primary = *left.front();
        for (const auto &process : processes) {
            if (process.get() == &primary)
                continue;
            EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << "trial " << trial;
            EXPECT_EQ(process->exitCode(), 0) << "trial " << trial << process->readAllStandardError().toStdString();
        }
        // Every other launch's request reached the one that runs.
        QByteArray said;
        EXPECT_TRUE(test::waitUntil([&] {
            primary.waitForReadyRead(0);
            said += primary.readAllStandardOutput();
            // With 4 launches, 3 requests are expected; they may come in several pieces, so the
            // output is gathered in said.
            return said.count("reopen\n") == launches - 1;
        }, 30000)) << "trial " << trial << ": " << said.constData();
        EXPECT_TRUE(said.startsWith("primary\n")) << said.constData();

        // The end of its standard input is what the remaining process is expected to answer by
        // ending with status 0.
        primary.closeWriteChannel();
        ASSERT_TRUE(primary.waitForFinished(30000));
        EXPECT_EQ(primary.exitCode(), 0);
        EXPECT_EQ(RunningInstanceLock(lock).state(), LockState::held) << "released with its process";
    }
}

} // namespace
} // namespace qm
