#include "base/cancel_token.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace qm {
namespace {

// A reaction runs once when its token is cancelled (at once when it is already), on the
// thread that cancels, and never once it has ended.
TEST(CancelToken, AReactionRunsOnceAtTheCancelAndNeverAfterItEnded)
{
    CancelToken token;
    int ran = 0;
    int ranWhileGone = 0;
    std::thread::id ranOn;
    std::optional<CancelToken::OnCancel> reaction;
    reaction.emplace(token, [&] {
        ++ran;
        ranOn = std::this_thread::get_id();
    });
    { CancelToken::OnCancel gone(token, [&] { ++ranWhileGone; }); }
    EXPECT_EQ(ran, 0);

    std::thread canceller([token] {
        token.cancel();
        token.cancel();
    });
    const std::thread::id cancellerID = canceller.get_id();
    canceller.join();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ranOn, cancellerID);
    EXPECT_EQ(ranWhileGone, 0);

    int late = 0;
    CancelToken::OnCancel afterwards(token, [&] { ++late; });
    EXPECT_EQ(late, 1) << "a token cancelled already reacts at once";
}

} // namespace
} // namespace qm
