#include "agents/agent_todo_lists.h"

#include "support/test_files.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace qm::AgentContext {
namespace {

// Returns the parsed object. Text that is not a JSON object gives an empty one, so a typo in a
// literal looks like a missing key.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QStringList texts(const QList<AgentTodoItem> &items)
{
    QStringList list;
    for (const AgentTodoItem &item : items)
        list.append(item.text);
    return list;
}

AgentTodoItem item(const char *text, AgentTodoStatus status, AgentSessionSource source)
{
    return AgentTodoItem{QString::fromUtf8(text), status, source};
}

TEST(AgentTodoLists, TodoWriteAndUpdatePlanItems)
{
    // Status names match regardless of case and separator, and an unknown one such as blocked
    // becomes pending. The blank content drops its item although text is filled in, and the
    // numeric title is turned into the text 7.
    const auto todos = parseClaudeTodoWriteItems(json(R"({"todos":[
        {"content":"Parse rows","status":"Not-Started"},
        {"content":"  ","text":"skipped because content is present"},
        {"text":"Wire button","status":"in progress"},
        {"title":7,"status":"blocked"}]})"));
    ASSERT_TRUE(todos);
    EXPECT_EQ(*todos, (QList<AgentTodoItem>{item("Parse rows", AgentTodoStatus::pending, AgentSessionSource::claudeCode),
                                            item("Wire button", AgentTodoStatus::inProgress, AgentSessionSource::claudeCode),
                                            item("7", AgentTodoStatus::pending, AgentSessionSource::claudeCode)}));
    EXPECT_EQ(parseClaudeTodoWriteItems(json(R"({"todos":[]})")), QList<AgentTodoItem>());
    EXPECT_EQ(parseClaudeTodoWriteItems(json(R"({"items":[]})")), std::nullopt);

    // Codex passes its arguments as a string holding JSON. The same plan given as an object is
    // refused below.
    const auto plan = parseCodexUpdatePlanItems(
        QJsonValue(QStringLiteral(R"({"plan":[{"step":"Reproduce","status":"completed"},{"title":"Fix"}]})")));
    ASSERT_TRUE(plan);
    EXPECT_EQ(*plan, (QList<AgentTodoItem>{item("Reproduce", AgentTodoStatus::completed, AgentSessionSource::codex),
                                           item("Fix", AgentTodoStatus::pending, AgentSessionSource::codex)}));
    EXPECT_EQ(parseCodexUpdatePlanItems(json(R"({"plan":[{"step":"as a map"}]})")), std::nullopt);

    // A number is accepted as an ID. A blank one falls back to the tool call ID, and without
    // either there is none.
    EXPECT_EQ(extractTaskIdentifier(json(R"({"taskId":7})").toObject(), QStringLiteral("toolu_1")), QStringLiteral("7"));
    EXPECT_EQ(extractTaskIdentifier(json(R"({"id":"  "})").toObject(), QStringLiteral("toolu_1")), QStringLiteral("toolu_1"));
    EXPECT_EQ(extractTaskIdentifier(json("{}").toObject(), std::nullopt), std::nullopt);
}

TEST(AgentTodoLists, LatestSessionListOfEachAgentClaudeFirst)
{
    const QString project = QStringLiteral("/todo/latest");
    const Date modified = Date::fromSecondsSince1970(100);
    // Stores a list under the key project|session. The modification date is the same each time, so
    // updatedAt alone decides which session is the latest.
    const auto store = [&](TodoSessionCache cache, const char *session, QList<AgentTodoItem> items, double updatedAt) {
        storeTodoSessionItems(cache, items, Date::fromSecondsSince1970(updatedAt),
                              project + QStringLiteral("|") + QString::fromUtf8(session), project, modified);
    };
    // The repeated text is listed once, in its first place. Codex's own Run tests is kept beside
    // it, since duplicates are dropped per agent and not across both.
    store(TodoSessionCache::claude, "older", {item("Old plan", AgentTodoStatus::pending, AgentSessionSource::claudeCode),
                                              item("Run tests", AgentTodoStatus::completed, AgentSessionSource::claudeCode),
                                              item("Old plan", AgentTodoStatus::completed, AgentSessionSource::claudeCode)},
          10);
    // Newer than the list before it but empty, so it must not hide that one.
    store(TodoSessionCache::claude, "newer-but-empty", {}, 20);
    store(TodoSessionCache::codex, "codex", {item("Run tests", AgentTodoStatus::pending, AgentSessionSource::codex)}, 5);

    // The trailing slash must lead to the same project as the path without it.
    EXPECT_EQ(texts(latestCachedTodoItems(project + QStringLiteral("/"))),
              (QStringList{QStringLiteral("Old plan"), QStringLiteral("Run tests"), QStringLiteral("Run tests")}));

    // A later store makes the next call recompute rather than reuse the list above.
    store(TodoSessionCache::claude, "newest", {item("New plan", AgentTodoStatus::inProgress, AgentSessionSource::claudeCode)},
          30);
    EXPECT_EQ(texts(latestCachedTodoItems(project)), (QStringList{QStringLiteral("New plan"), QStringLiteral("Run tests")}));

    EXPECT_TRUE(cachedTodoSessionItems(TodoSessionCache::claude, project + QStringLiteral("|newest"), modified));
    // The modification date has to match exactly. One second off is a miss, and that miss also
    // removes the entry.
    EXPECT_FALSE(cachedTodoSessionItems(TodoSessionCache::claude, project + QStringLiteral("|newest"), modified.addingSeconds(1)));
    // The stale entry left the session cache, but the project's list still has it.
    EXPECT_FALSE(cachedTodoSessionItems(TodoSessionCache::claude, project + QStringLiteral("|newest"), modified));
    EXPECT_EQ(texts(latestCachedTodoItems(project)).first(), QStringLiteral("New plan"));
}

TEST(AgentTodoLists, OverflowEmptiesOnlyThatAgentsCaches)
{
    const QString project = QStringLiteral("/todo/overflow");
    const Date modified = Date::fromSecondsSince1970(1);
    // The Codex list has to survive the overflow of the other agent, and the Claude Code list must
    // disappear with it.
    storeTodoSessionItems(TodoSessionCache::codex, {item("Plan", AgentTodoStatus::pending, AgentSessionSource::codex)},
                          std::nullopt, project + QStringLiteral("|codex"), project, modified);
    storeTodoSessionItems(TodoSessionCache::claude, {item("Todo", AgentTodoStatus::pending, AgentSessionSource::claudeCode)},
                          std::nullopt, project + QStringLiteral("|claude"), project, modified);
    EXPECT_EQ(latestCachedTodoItems(project).size(), 2);
    // Taken as a baseline instead of assuming a number, because earlier tests may have left Codex
    // sessions in the shared cache.
    const qsizetype codexSessions = todoSessionCacheCount(TodoSessionCache::codex);
    // As many stores as can fill it: a cache that empties sooner never holds 300.
    for (int stores = 0; stores < 300 && todoSessionCacheCount(TodoSessionCache::claude) < 300; ++stores)
        storeTodoSessionItems(TodoSessionCache::claude, {}, std::nullopt, QStringLiteral("/elsewhere|%1").arg(stores),
                              QStringLiteral("/elsewhere"), modified);
    ASSERT_EQ(todoSessionCacheCount(TodoSessionCache::claude), 300);
    // The 301st session empties the Claude Code caches at once.
    storeTodoSessionItems(TodoSessionCache::claude, {}, std::nullopt, QStringLiteral("/elsewhere|last"),
                          QStringLiteral("/elsewhere"), modified);
    // Zero rather than one: the session that caused the overflow is not kept either.
    EXPECT_EQ(todoSessionCacheCount(TodoSessionCache::claude), 0);
    EXPECT_EQ(todoSessionCacheCount(TodoSessionCache::codex), codexSessions);
    // The project's Claude Code list is gone as well, unlike after a stale lookup, which leaves it
    // in place.
    EXPECT_EQ(latestCachedTodoItems(project), (QList<AgentTodoItem>{item("Plan", AgentTodoStatus::pending, AgentSessionSource::codex)}));
}

TEST(AgentTodoLists, MarkdownChecklists)
{
    // Indentation, a capital X and the carriage return are accepted. The item without text, the
    // one starting with an asterisk and the one with no space after its bracket are skipped.
    const auto items = parseTodoMarkdown(
        QStringLiteral("# Todo\n  - [X] Ship  \r\n- [ ]   \n* [ ] other\n\t- [x]done-no-space\n- [ ] Write docs\n"),
        AgentSessionSource::codex);
    EXPECT_EQ(items, (QList<AgentTodoItem>{item("Ship", AgentTodoStatus::completed, AgentSessionSource::codex),
                                           item("Write docs", AgentTodoStatus::pending, AgentSessionSource::codex)}));
}

TEST(AgentTodoLists, MarkdownFilesStandInWhenNoAgentHasAList)
{
    const QString project = test::makeTempFolder(QStringLiteral("project"));
    test::writeFile(project + QStringLiteral("/.claude/todo.md"), "Notes without a checklist\n");
    // Has a real checklist item that must not show up, because the first Claude Code file found
    // ends the search.
    test::writeFile(project + QStringLiteral("/todo.md"), "- [ ] From todo.md\n");
    QByteArray codexList;
    // Five more than the 40 items that are kept.
    for (int i = 0; i < 45; ++i)
        codexList += "- [ ] Step " + QByteArray::number(i) + "\n";
    test::writeFile(project + QStringLiteral("/.codex/todo.md"), codexList);

    // .claude/todo.md is the Claude Code file read even though it holds no checklist line.
    const auto items = loadAgentTodoItems(project, std::nullopt);
    ASSERT_EQ(items.size(), 40);
    EXPECT_EQ(items.first(), item("Step 0", AgentTodoStatus::pending, AgentSessionSource::codex));

    // Cached while the fingerprint is unchanged; a changed file changes it.
    const qint64 fingerprint = computeMarkdownTodoFingerprint(project);
    test::writeFile(project + QStringLiteral("/.codex/todo.md"), "- [x] Only step\n");
    // The file now holds one step, so 40 items can only come from the cache, which the
    // loadAgentTodoItems call above filled.
    EXPECT_EQ(loadMarkdownTodoItems(project, fingerprint).size(), 40);
    EXPECT_NE(computeMarkdownTodoFingerprint(project), fingerprint);
    // Without a fingerprint the current one is worked out, so the rewritten file is read.
    EXPECT_EQ(loadMarkdownTodoItems(project, std::nullopt),
              (QList<AgentTodoItem>{item("Only step", AgentTodoStatus::completed, AgentSessionSource::codex)}));

    // A session list of either agent wins over the files.
    storeTodoSessionItems(TodoSessionCache::codex, {item("From plan", AgentTodoStatus::pending, AgentSessionSource::codex)},
                          std::nullopt, project + QStringLiteral("|s"), project, Date());
    EXPECT_EQ(texts(loadAgentTodoItems(project, std::nullopt)), QStringList{QStringLiteral("From plan")});
}

} // namespace
} // namespace qm::AgentContext
