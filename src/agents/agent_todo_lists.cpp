#include "agents/agent_todo_lists.h"

#include "agents/agent_input_discovery.h"
#include "agents/codex/codex_session_meta.h"
#include "agents/transcript_reading.h"
#include "base/regular_file_reading.h"
#include "base/utf8.h"
#include "models/json_coding.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QMutex>
#include <QtCore/QSet>

namespace qm::AgentContext {

namespace {

// Counted for each agent separately, by session key.
constexpr qsizetype todoSessionCacheMaximumEntries = 300;

using SessionEntries = QMap<QString, ParsedTodoSessionCacheEntry>;

struct CachedProjectTodoItems {
    quint64 version = 0;
    QList<AgentTodoItem> items;
};

// Two indexes over the same entries: by session key, to reuse a parse while the modification date
// matches, and by project, to find the latest list.
struct AgentTodoCaches {
    QHash<QString, ParsedTodoSessionCacheEntry> sessions;
    QHash<QString, SessionEntries> sessionsByProject;
};

// The lock guards every other field. One version serves both agents, so a store for either makes
// the merged items of all projects stale.
struct TodoSessionState {
    QMutex lock;
    AgentTodoCaches claude;
    AgentTodoCaches codex;
    quint64 version = 0;
    QHash<QString, CachedProjectTodoItems> latestItemsByProject;

    // Call with the lock held and keep it while using the reference.
    AgentTodoCaches &of(TodoSessionCache cache) { return cache == TodoSessionCache::claude ? claude : codex; }
};

TodoSessionState &todoSessionState()
{
    // Created on first use; the language makes this initialisation safe when several threads
    // arrive at once.
    static TodoSessionState state;
    return state;
}

struct CachedMarkdownTodoItems {
    qint64 fingerprint = 0;
    QList<AgentTodoItem> items;
};

struct MarkdownTodoState {
    QMutex lock;
    QHash<QString, CachedMarkdownTodoItems> itemsByProject;
};

MarkdownTodoState &markdownTodoState()
{
    static MarkdownTodoState state;
    return state;
}

// The value of the first key the map holds; a present key counts even when its value
// turns out blank (the item is then skipped).
std::optional<QString> itemText(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    // The order of the keys is their priority, and the search ends at the first one present: a
    // blank "content" beside a filled "text" gives no text.
    for (const char *key : keys) {
        const auto it = object.constFind(QLatin1StringView(key));
        if (it != object.constEnd())
            return trimmedNonEmpty(textRepresentation(*it));
    }
    return std::nullopt;
}

QList<AgentTodoItem> itemsFrom(const QList<QJsonObject> &entries, std::initializer_list<const char *> textKeys,
                               AgentSessionSource source)
{
    QList<AgentTodoItem> items;
    for (const QJsonObject &entry : entries) {
        const auto text = itemText(entry, textKeys);
        if (!text)
            continue;
        // A status word that is not recognised makes the item pending, so the item is kept.
        items.append(AgentTodoItem{*text,
                                   parseAgentTodoStatus(entry.value(QLatin1StringView("status")), AgentTodoStatus::pending),
                                   source});
    }
    return items;
}

std::optional<QList<AgentTodoItem>> planItems(const QJsonObject &arguments)
{
    const auto plan = jsonObjectList(arguments.value(QLatin1StringView("plan")));
    // None means that there is no plan list; an empty list means that no entry in the plan had a
    // text. Callers can tell the two apart.
    if (!plan)
        return std::nullopt;
    return itemsFrom(*plan, {"step", "title", "content"}, AgentSessionSource::codex);
}

std::optional<QString> readMarkdownFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    // An unreadable file and one whose bytes fail to decode both give none, so the caller moves on
    // to its next candidate.
    if (!bytes)
        return std::nullopt;
    return decodeUtf8Strict(*bytes);
}

} // namespace

AgentTodoStatus parseAgentTodoStatus(const QJsonValue &value, AgentTodoStatus defaultStatus)
{
    static const QHash<QString, AgentTodoStatus> words = {
        {QStringLiteral("completed"), AgentTodoStatus::completed},
        {QStringLiteral("complete"), AgentTodoStatus::completed},
        {QStringLiteral("done"), AgentTodoStatus::completed},
        {QStringLiteral("in_progress"), AgentTodoStatus::inProgress},
        {QStringLiteral("in-progress"), AgentTodoStatus::inProgress},
        {QStringLiteral("in progress"), AgentTodoStatus::inProgress},
        {QStringLiteral("active"), AgentTodoStatus::inProgress},
        {QStringLiteral("running"), AgentTodoStatus::inProgress},
        {QStringLiteral("pending"), AgentTodoStatus::pending},
        {QStringLiteral("todo"), AgentTodoStatus::pending},
        {QStringLiteral("open"), AgentTodoStatus::pending},
        {QStringLiteral("not_started"), AgentTodoStatus::pending},
        {QStringLiteral("not-started"), AgentTodoStatus::pending},
    };
    // Compared trimmed and in lower case, so " In-Progress " is found; a word outside the table,
    // such as "blocked", gives the caller's default.
    return words.value(textRepresentation(value).trimmed().toLower(), defaultStatus);
}

std::optional<QList<AgentTodoItem>> parseClaudeTodoWriteItems(const QJsonValue &input)
{
    if (!input.isObject())
        return std::nullopt;
    const auto todos = jsonObjectList(input.toObject().value(QLatin1StringView("todos")));
    if (!todos)
        return std::nullopt;
    return itemsFrom(*todos, {"content", "text", "title"}, AgentSessionSource::claudeCode);
}

std::optional<QList<AgentTodoItem>> parseCodexUpdatePlanItems(const QJsonValue &arguments)
{
    const auto object = jsonDictionary(arguments);
    if (!object)
        return std::nullopt;
    return planItems(*object);
}

std::optional<QList<AgentTodoItem>> writtenTodoItems(const QJsonObject &input)
{
    if (input.contains(QLatin1StringView("todos")))
        return parseClaudeTodoWriteItems(input);
    return planItems(input);
}

std::optional<QString> extractTaskIdentifier(const QJsonObject &input, const std::optional<QString> &fallback)
{
    for (const char *key : {"taskId", "taskID", "task_id", "id"}) {
        const auto it = input.constFind(QLatin1StringView(key));
        if (it == input.constEnd())
            continue;
        // Unlike in itemText, a blank value does not end the search: with a blank "taskId" and an
        // "id" of "7" the result is "7". The fallback is used only after all four keys.
        if (auto identifier = trimmedNonEmpty(textRepresentation(*it)))
            return identifier;
    }
    return trimmedNonEmpty(fallback);
}

void storeTodoSessionItems(TodoSessionCache cache, const QList<AgentTodoItem> &items,
                           const std::optional<Date> &updatedAt, const QString &sessionKey,
                           const QString &projectPath, Date modifiedAt)
{
    const ParsedTodoSessionCacheEntry entry{modifiedAt, updatedAt, items};
    // Normalised here and in latestCachedTodoItems, so "/a/b/" and "/a/b" are the same project.
    const QString projectKey = normalizedPath(projectPath);
    TodoSessionState &state = todoSessionState();
    QMutexLocker locker(&state.lock);
    AgentTodoCaches &caches = state.of(cache);
    caches.sessions.insert(sessionKey, entry);
    caches.sessionsByProject[projectKey].insert(sessionKey, entry);
    // Checked after the insert, so the 301st session key empties this agent's two indexes, the new
    // entry included; storing a known key again does not grow the count. The merged items of all
    // projects go too, while the other agent's sessions stay.
    if (caches.sessions.size() > todoSessionCacheMaximumEntries) {
        caches.sessions.clear();
        caches.sessionsByProject.clear();
        state.latestItemsByProject.clear();
    }
    // Raised under the same lock as the change, so no reader can pair the new entries with the old
    // version.
    ++state.version;
}

std::optional<ParsedTodoSessionCacheEntry> cachedTodoSessionItems(TodoSessionCache cache, const QString &sessionKey,
                                                                  Date modifiedAt)
{
    TodoSessionState &state = todoSessionState();
    QMutexLocker locker(&state.lock);
    auto &sessions = state.of(cache).sessions;
    const auto it = sessions.find(sessionKey);
    if (it == sessions.end())
        return std::nullopt;
    // Any difference counts, an earlier date as well as a later one. Only the session index loses
    // the entry; the project's copy stays until the session is stored again or the cache is
    // emptied.
    if (it->modifiedAt != modifiedAt) {
        sessions.erase(it);
        return std::nullopt;
    }
    // Returned as a copy, so it stays valid after the lock is released.
    return *it;
}

qsizetype todoSessionCacheCount(TodoSessionCache cache)
{
    TodoSessionState &state = todoSessionState();
    QMutexLocker locker(&state.lock);
    return state.of(cache).sessions.size();
}

// The entries belong to the shared state, so the caller must hold its lock.
std::optional<ParsedTodoSessionCacheEntry> latestTodoSessionEntry(const SessionEntries *entries)
{
    if (!entries)
        return std::nullopt;
    std::optional<ParsedTodoSessionCacheEntry> chosen;
    for (const ParsedTodoSessionCacheEntry &entry : *entries) {
        // A session with an empty list is passed over, even when it is the newest, so an older
        // session's items can still show.
        if (entry.items.isEmpty())
            continue;
        // A missing update date counts as the earliest. The comparison is strict, so of equal
        // dates the first in session key order wins.
        if (!chosen || entry.updatedAt.value_or(distantPast()) > chosen->updatedAt.value_or(distantPast()))
            chosen = entry;
    }
    return chosen;
}

QList<AgentTodoItem> latestCachedTodoItems(const QString &projectPath)
{
    const QString projectKey = normalizedPath(projectPath);
    TodoSessionState &state = todoSessionState();
    quint64 version = 0;
    std::optional<ParsedTodoSessionCacheEntry> claude;
    std::optional<ParsedTodoSessionCacheEntry> codex;
    {
        // The lock covers only the lookup and the copying of the two chosen entries; the merge
        // below works on those copies.
        QMutexLocker locker(&state.lock);
        version = state.version;
        const auto cached = state.latestItemsByProject.constFind(projectKey);
        if (cached != state.latestItemsByProject.cend() && cached->version == version)
            return cached->items;
        const auto claudeSessions = state.claude.sessionsByProject.constFind(projectKey);
        if (claudeSessions != state.claude.sessionsByProject.cend())
            claude = latestTodoSessionEntry(&*claudeSessions);
        const auto codexSessions = state.codex.sessionsByProject.constFind(projectKey);
        if (codexSessions != state.codex.sessionsByProject.cend())
            codex = latestTodoSessionEntry(&*codexSessions);
    }

    QList<AgentTodoItem> items;
    QSet<QString> seen;
    // Claude Code comes first, so when both agents have an item with the same id its version is
    // kept. Repeats within one list are dropped as well.
    for (const auto *entry : {&claude, &codex}) {
        if (!*entry)
            continue;
        for (const AgentTodoItem &item : (*entry)->items) {
            const QString key = item.id();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            items.append(item);
        }
    }

    // An empty result is stored too, so a project without session items is not searched again
    // until the next store.
    QMutexLocker locker(&state.lock);
    // Stored under the version read before computing: a store in between leaves it stale.
    state.latestItemsByProject.insert(projectKey, CachedProjectTodoItems{version, items});
    return items;
}

QList<AgentTodoItem> loadAgentTodoItems(const QString &projectPath, const std::optional<qint64> &markdownFingerprint)
{
    QList<AgentTodoItem> items = latestCachedTodoItems(projectPath);
    // Markdown is a fallback only and is never mixed with session items.
    if (items.isEmpty())
        items = loadMarkdownTodoItems(projectPath, markdownFingerprint);
    if (items.size() > agentTodoItemLimit)
        items.resize(agentTodoItemLimit);
    return items;
}

qint64 computeMarkdownTodoFingerprint(const QString &projectPath)
{
    FingerprintHasher hasher;
    hasher.feed(normalizedPath(projectPath));
    for (const QString &path : markdownTodoPaths(projectPath))
        combineFileFingerprint(path, std::nullopt, hasher);
    return hasher.finish();
}

QList<AgentTodoItem> parseTodoMarkdown(const QString &text, AgentSessionSource source)
{
    QList<AgentTodoItem> items;
    for (QStringView line : splitTranscriptLines(text)) {
        while (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\t'))
            line = line.sliced(1);
        while (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t'))
            line.chop(1);
        // Left unset here because every line without a checklist mark is skipped before the value
        // is used.
        AgentTodoStatus status;
        // Each mark is six characters long, which is what sliced(6) removes below: "- [x] Ship it"
        // gives "Ship it". Indentation is already gone, so nested items end up in one flat list. A
        // mark with no text has lost its final blank and matches none of these.
        if (line.startsWith(u"- [x] ") || line.startsWith(u"- [X] "))
            status = AgentTodoStatus::completed;
        else if (line.startsWith(u"- [ ] "))
            status = AgentTodoStatus::pending;
        else
            continue;
        const QString itemText = line.sliced(6).trimmed().toString();
        if (!itemText.isEmpty())
            items.append(AgentTodoItem{itemText, status, source});
    }
    return items;
}

QList<AgentTodoItem> loadMarkdownTodoItems(const QString &projectPath, const std::optional<qint64> &fingerprint)
{
    const QString projectKey = normalizedPath(projectPath);
    // A given fingerprint saves examining the files again. It is stored with the items, so it must
    // describe this project's markdown files.
    const qint64 currentFingerprint = fingerprint ? *fingerprint : computeMarkdownTodoFingerprint(projectPath);
    MarkdownTodoState &state = markdownTodoState();
    {
        QMutexLocker locker(&state.lock);
        const auto cached = state.itemsByProject.constFind(projectKey);
        if (cached != state.itemsByProject.cend() && cached->fingerprint == currentFingerprint)
            return cached->items;
    }

    // Read after the fingerprint was taken, so a file changed in between is stored under the older
    // value and is read again once the new one arrives. The list must hold at least four paths,
    // the three Claude Code candidates before the Codex one.
    const QStringList paths = markdownTodoPaths(projectPath);
    QList<AgentTodoItem> items;
    // The first readable Claude Code file wins even when it holds no checklist line.
    for (qsizetype i = 0; i < 3; ++i) {
        if (const auto text = readMarkdownFile(paths[i])) {
            items = parseTodoMarkdown(*text, AgentSessionSource::claudeCode);
            break;
        }
    }
    // Added after the Claude Code items whether or not any were found, and without removing
    // repeats, unlike the merge of session items.
    if (const auto text = readMarkdownFile(paths[3]))
        items += parseTodoMarkdown(*text, AgentSessionSource::codex);
    // Codex items stand at the end, so they are the first to be cut.
    if (items.size() > agentTodoItemLimit)
        items.resize(agentTodoItemLimit);

    // Two threads may both miss the cache and read the files; the later insert replaces the
    // earlier one, and each project keeps one fingerprint.
    QMutexLocker locker(&state.lock);
    state.itemsByProject.insert(projectKey, CachedMarkdownTodoItems{currentFingerprint, items});
    return items;
}

} // namespace qm::AgentContext
