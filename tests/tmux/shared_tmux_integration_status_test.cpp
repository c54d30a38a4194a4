/*
 * Pins how overlapping tmux detections settle into one shared status. Each detection takes a
 * ticket from beginDetection and hands it to apply with its result, and the order of the tickets,
 * not of the results, decides whether that result counts. Recorder counts the two signals, so the
 * tests can tell a result that was accepted from one that also altered what is shown.
 */
#include "tmux/shared_tmux_integration_status.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TmuxIntegrationStatus statusIn(TmuxIntegrationStatus::State state)
{
    TmuxIntegrationStatus status;
    status.state = state;
    return status;
}

struct Recorder {
    int changes = 0;
    int applied = 0;
    // The connections capture this and have no context object to end them, so a Recorder must not
    // be copied or moved, and the shared status must not emit once it is gone.
    explicit Recorder(SharedTmuxIntegrationStatus &shared)
    {
        QObject::connect(&shared, &SharedTmuxIntegrationStatus::changed, [this] { ++changes; });
        QObject::connect(&shared, &SharedTmuxIntegrationStatus::applied, [this] { ++applied; });
    }
};

TEST(SharedTmuxIntegrationStatus, AnOlderDetectionNeverReplacesANewerOne)
{
    SharedTmuxIntegrationStatus shared;
    Recorder recorder(shared);
    const auto older = shared.beginDetection();
    const auto newer = shared.beginDetection();
    EXPECT_TRUE(shared.apply(newer, statusIn(TmuxIntegrationStatus::State::installed)));
    EXPECT_FALSE(shared.apply(older, statusIn(TmuxIntegrationStatus::State::notInstalled)))
        << "it began before the one shown";
    EXPECT_EQ(shared.status().state, TmuxIntegrationStatus::State::installed);
    // The refused older result emits neither signal, so both counts stay at 1.
    EXPECT_EQ(recorder.changes, 1);
    EXPECT_EQ(recorder.applied, 1);

    // One begun later than the shown one applies, also when an earlier one is still out.
    const auto pending = shared.beginDetection();
    const auto latest = shared.beginDetection();
    EXPECT_TRUE(shared.apply(pending, statusIn(TmuxIntegrationStatus::State::partial)));
    EXPECT_TRUE(shared.apply(latest, statusIn(TmuxIntegrationStatus::State::tmuxMissing)));
    EXPECT_EQ(shared.status().state, TmuxIntegrationStatus::State::tmuxMissing);
}

TEST(SharedTmuxIntegrationStatus, TheFirstStatusLoadsEvenWhenItEqualsThePlaceholder)
{
    SharedTmuxIntegrationStatus shared;
    Recorder recorder(shared);
    EXPECT_FALSE(shared.hasLoaded());
    EXPECT_TRUE(shared.apply(shared.beginDetection(), TmuxIntegrationStatus::unknown()));
    EXPECT_TRUE(shared.hasLoaded());
    EXPECT_EQ(recorder.changes, 1);
    // A repeat is announced as applied (the panel empties the store's tmux context on
    // each one that needs attention) but changes nothing.
    EXPECT_TRUE(shared.apply(shared.beginDetection(), TmuxIntegrationStatus::unknown()));
    EXPECT_EQ(recorder.changes, 1);
    EXPECT_EQ(recorder.applied, 2);
}

} // namespace
} // namespace qm
