#include "api/compiler_api_store_responder.h"

#include "store/sidebar_store.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace qm {
namespace {

// Asked on another thread, as the service's request threads ask, while this thread
// runs no event loop.
std::optional<QString> bodyOnAnotherThread(CompilerAPIStoreResponder &responder, const CompilerAPIRouteMatch &match)
{
    std::optional<QString> body;
    std::thread asking([&] { body = responder.body(match); });
    asking.join();
    return body;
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
