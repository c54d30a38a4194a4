#include "api/compiler_api_store_responder.h"

#include "store/sidebar_store.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace qm {
namespace {

// Asked on another thread, as the service's request threads ask, while this thread
// runs no event loop. An answer that waits for this thread fails the test, which then
// runs the event loop until the answer comes instead of hanging.
std::optional<QString> bodyOnAnotherThread(CompilerAPIStoreResponder &responder, const CompilerAPIRouteMatch &match)
{
    auto body = std::async(std::launch::async, [&] { return responder.body(match); });
    if (body.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
        ADD_FAILURE() << "the answer waited for the owner thread";
        test::processEventsUntil(
            [&body] { return body.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    }
    return body.get();
}

TEST(CompilerAPIStoreResponder, AnswersFromTheStoreAsItWasLastAnnouncedWithoutTheOwnerThread)
{
    test::StoreFixture fixture;
    SidebarStore &store = fixture.headless();
    CompilerAPIStoreResponder responder(&store);
    const CompilerAPIRouteMatch status{CompilerAPIRoute::pack, QStringLiteral("status")};

    store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%7"), QStringLiteral("/work/shop"))));
    std::optional<QString> body = bodyOnAnotherThread(responder, status);
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->contains(u"\"%7\"")) << body->toStdString();

    store.applyTmuxPollResult(test::panePoll(test::pane(QStringLiteral("%9"), QStringLiteral("/work/cafe"))));
    body = bodyOnAnotherThread(responder, status);
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->contains(u"\"%9\"")) << body->toStdString();
    EXPECT_FALSE(bodyOnAnotherThread(responder, {CompilerAPIRoute::pack, QStringLiteral("Status")}));
}

} // namespace
} // namespace qm
