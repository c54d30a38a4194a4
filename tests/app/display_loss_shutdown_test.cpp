#include "app/display_loss_shutdown.h"

#include <gtest/gtest.h>

#include <QtCore/QtGlobal>

#include <thread>

namespace qm {
namespace {

// Qt's xcb platform, as the X server goes away: one of these, then exit().
void warnAsQtDoesWhenTheServerDies()
{
    qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
}

void warnAsXlibDoesWhenTheServerDies()
{
    qWarning("The X11 connection broke: %s (code %d)", "I/O error", 1);
}

TEST(DisplayLossShutdown, RunsTheQuitStepsOnceAtQtsWarningOnTheMainThread)
{
    int runs = 0;
    DisplayLossShutdown shutdown([&runs] { ++runs; });
    qWarning("Some other warning");
    std::thread(warnAsQtDoesWhenTheServerDies).join();
    EXPECT_EQ(runs, 0) << "another thread's warning, or another warning";

    warnAsQtDoesWhenTheServerDies();
    EXPECT_EQ(runs, 1);
    // The I/O error of a second connection follows the first warning now and then.
    warnAsXlibDoesWhenTheServerDies();
    EXPECT_EQ(runs, 1);
}

TEST(DisplayLossShutdown, XlibsWarningAloneRunsThem)
{
    int runs = 0;
    DisplayLossShutdown shutdown([&runs] { ++runs; });
    warnAsXlibDoesWhenTheServerDies();
    EXPECT_EQ(runs, 1);
}

TEST(DisplayLossShutdown, NothingRunsAfterTheNormalQuitAndMessagesStillReachTheEarlierHandler)
{
    static QStringList seen;
    seen.clear();
    const QtMessageHandler earlier = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { seen.append(message); });
    int runs = 0;
    {
        DisplayLossShutdown shutdown([&runs] { ++runs; });
        qWarning("While armed");
        shutdown.disarm();
        warnAsQtDoesWhenTheServerDies();
    }
    qWarning("After it");
    qInstallMessageHandler(earlier);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(seen, QStringList({"While armed", "The X11 connection broke (error 1). Did the X11 server die?",
                                 "After it"}));
}

} // namespace
} // namespace qm
