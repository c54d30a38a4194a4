#include "store/sidebar_store_state.h"
#include "support/store_test_support.h"

#include <QtCore/QTimer>

#include <gtest/gtest.h>

namespace qm {
namespace {

AgentEditableModuleRecord record(const QString &name)
{
    AgentEditableModuleRecord r;
    r.id = QUuid::createUuid();
    r.name = name;
    r.scopeKey = QStringLiteral("/work/app");
    r.updatedAt = Date::fromReferenceSeconds(800000000);
    return r;
}

TEST(SidebarStoreConstruction, LegacyWritableModuleNamesAreFoldedAndWrittenBack)
{
    test::StoreFixture fixture;
    const QString file = fixture.path(QStringLiteral("agent-editable-module.json"));
    AgentEditableModuleConfigPayload payload;
    payload.recordsByProjectPath.insert(QStringLiteral("/work/app"),
                                        {record("brief"), record("Brief 2"), record("agent editable module notes"),
                                         record("Agent Brief")});
    test::writeFile(file, payload.encoded());
    SidebarStore &store = fixture.headless();

    QStringList names;
    for (const AgentEditableModuleRecord &each :
         store.agentEditableModules().agentEditableModulesByProjectPath().value(QStringLiteral("/work/app")))
        names.append(each.name);
    EXPECT_EQ(names, QStringList({"Agent Brief", "Agent Brief 2", "Agent Brief notes", "Agent Brief 3"}));
    EXPECT_TRUE(test::readFile(file).contains("Agent Brief notes"));
}

TEST(SidebarStoreConstruction, TheHeadlessStoreStartsNothingInTheBackground)
{
    test::StoreFixture fixture;
    fixture.idle.seconds = 4000;
    SidebarStore &headless = fixture.headless();
    EXPECT_FALSE(headless.state().isUserIdle);
    EXPECT_TRUE(headless.findChildren<QTimer *>().isEmpty());
    EXPECT_EQ(fixture.events.observerCount(), 0);
    EXPECT_FALSE(headless.agentEditableModules().isWatchingAgentEditableModuleFolder());

    test::StoreFixture application;
    SidebarStore &store = application.application();
    EXPECT_TRUE(store.agentEditableModules().isWatchingAgentEditableModuleFolder());
    EXPECT_EQ(application.events.observerCount(), 4);
    EXPECT_EQ(store.state().globalGitActivityDateRangeLabel, "today");
}

} // namespace
} // namespace qm
