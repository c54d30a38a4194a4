#pragma once

#include "agents/agent_todo_lists.h"
#include "agents/transcript_reading.h"

namespace qm::AgentContext {

// Parses one transcript's tail with a fresh `Parse` (constructed from the transcript
// and project paths, fed every JSON line), and keeps both the summary and the session's
// todo list in the process-wide caches. An unchanged file is answered from the cache;
// a session that does not belong to the project is remembered as empty.
//
// `Parse` provides handleRecord(const QJsonObject &), belongsToProject(), result(),
// todoItems() and todoUpdatedAt().
template <typename Parse>
ParsedSessionResult parseSessionCached(ParsedSessionCache summaryCache, TodoSessionCache todoCache,
                                       const QString &filePath, const QString &projectPath)
{
    const QString key = parsedSessionCacheKey(projectPath, filePath);
    const Date modifiedAt = transcriptModificationDate(filePath);
    if (auto cached = cachedParsedSession(summaryCache, key, modifiedAt))
        return *cached;

    auto remember = [&](const ParsedSessionResult &result, const QList<AgentTodoItem> &todos,
                        const std::optional<Date> &todoUpdatedAt) {
        storeParsedSession(summaryCache, result, key, modifiedAt);
        storeTodoSessionItems(todoCache, todos, todoUpdatedAt, key, projectPath, modifiedAt);
        return result;
    };

    const std::optional<QString> text = readSessionText(filePath, transcriptTailBytes);
    if (!text)
        return remember({}, {}, std::nullopt);

    Parse parse(filePath, projectPath);
    for (QStringView line : splitTranscriptLines(*text)) {
        if (const auto record = jsonObjectFromLine(line))
            parse.handleRecord(*record);
    }
    if (!parse.belongsToProject())
        return remember({}, {}, parse.todoUpdatedAt());
    return remember(parse.result(), parse.todoItems(), parse.todoUpdatedAt());
}

} // namespace qm::AgentContext
