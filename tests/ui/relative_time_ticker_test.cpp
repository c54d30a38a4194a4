// The beat of the panel's "… ago" texts, on a clock the test moves.

#include "ui/kit/relative_time_ticker.h"

#include "support/manual_scheduler.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(RelativeTimeTicker, BeatsOnceAMinuteOnlyWhileItsViewIsShown)
{
    test::ManualScheduler clock;
    RelativeTimeTicker ticker(clock);
    QWidget window;
    auto *view = new QWidget(&window);
    int beats = 0;
    ticker.follow(view, [&beats] { ++beats; });
    EXPECT_FALSE(ticker.isRunning()) << "nothing is shown yet";

    window.show();
    clock.advanceBy(59.9);
    EXPECT_EQ(beats, 0);
    clock.advanceBy(0.1);
    EXPECT_EQ(beats, 1);
    clock.advanceBy(60);
    EXPECT_EQ(beats, 2);

    // Hidden with its card or with the panel: nothing waits, nothing is called.
    for (QWidget *hidden : {view, static_cast<QWidget *>(&window)}) {
        hidden->hide();
        EXPECT_FALSE(ticker.isRunning());
        EXPECT_EQ(clock.pendingCount(), 0);
        clock.advanceBy(600);
        EXPECT_EQ(beats, 2);
        hidden->show();
        clock.advanceBy(0);
        EXPECT_EQ(beats, 3) << "shown again after a missed beat: called at once";
        beats = 2;
    }

    delete view;
    EXPECT_FALSE(ticker.isRunning());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(RelativeTimeTicker, AViewShowingSecondsIsCalledSoonerAndOnlyIt)
{
    test::ManualScheduler clock;
    RelativeTimeTicker ticker(clock);
    QWidget window;
    auto *seconds = new QWidget(&window);
    auto *minutes = new QWidget(&window);
    QStringList beats;
    ticker.follow(seconds, [&beats] { beats.append(QStringLiteral("seconds")); });
    ticker.follow(minutes, [&beats] { beats.append(QStringLiteral("minutes")); });
    window.show();

    ticker.hurry(seconds);
    clock.advanceBy(15);
    EXPECT_EQ(beats, QStringList{QStringLiteral("seconds")});
    // Not hurried again: back to the minute, counted from its last call.
    clock.advanceBy(45);
    EXPECT_EQ(beats, QStringList({QStringLiteral("seconds"), QStringLiteral("minutes")}));
    clock.advanceBy(15);
    EXPECT_EQ(beats.size(), 3);
    EXPECT_EQ(beats.last(), QStringLiteral("seconds"));
}

} // namespace
} // namespace qm
