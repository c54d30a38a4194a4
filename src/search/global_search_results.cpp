/*
 * Turns the search sources and the repository matches into titled sections of rows. sections()
 * trims the query once, passes it to one builder per kind of result and keeps the lists that are
 * not empty. Most builders go through collect(), which takes matching items in source order up to
 * a cap, so nothing is ranked. A row may carry a selection, which is what makes it openable, and
 * firstSelectableResult() takes the first one in section order. The functions keep no state
 * between calls.
 */
#include "search/global_search_results.h"

#include "base/last_path_component.h"
#include "history/history_time.h"
#include "search/parsed_commit_line.h"
#include "search/search_query.h"

#include <cmath>

namespace qm::GlobalSearchResults {

namespace {

// The caps limit matching items, not items looked at: with 500 matching files, the first 12 in the
// tree's order are kept.
constexpr qsizetype fileCap = 12;
constexpr qsizetype commitCap = 8;
constexpr qsizetype diffCap = 8;
constexpr qsizetype toolCallCap = 10;
constexpr qsizetype todoCap = 10;
// Config and writable modules draw on several lists, so each list has its own cap and the joined
// result a second, smaller one than the lists could reach together.
constexpr qsizetype configListCap = 6;
constexpr qsizetype configCap = 12;
constexpr qsizetype writableListCap = 8;
constexpr qsizetype writableCap = 10;
constexpr qsizetype activityCap = 8;
constexpr qsizetype focusHistoryCap = 8;

const QString separator = QStringLiteral(" \u00B7 ");

// Walks a source in order and keeps the results of its first `cap` matching items.
template <typename Item, typename Matches, typename Make>
void collect(QList<SearchResult> &results, const QList<Item> &items, qsizetype cap, Matches matches, Make make)
{
    // Counted apart from results.size(), because several calls may append to the same list and
    // each has its own cap.
    qsizetype taken = 0;
    for (const Item &item : items) {
        // Tested before matching, so the remaining items are not searched once the cap is reached.
        if (taken == cap)
            return;
        if (!matches(item))
            continue;
        results.append(make(item));
        ++taken;
    }
}

// Takes its own copy, since replace() works in place. Each line feed becomes one space, which
// keeps the words on either side apart.
QString oneLine(QString text)
{
    return text.replace(u'\n', u' ');
}

// The defaults leave out whatever a row lacks. A row made without a selection is shown and
// counted, but firstSelectableResult() passes over it.
SearchResult result(SearchResultKind kind, QString title, std::optional<QString> subtitle = std::nullopt,
                    std::optional<QString> detail = std::nullopt,
                    std::optional<GlobalSearchSelection> selection = std::nullopt)
{
    return {kind, std::move(title), std::move(subtitle), std::move(detail), std::move(selection)};
}

// Lets an absent value stand in a list of plain strings handed to query.matches().
QString optionalText(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

} // namespace

QString agentLabel(AgentSessionSource source)
{
    switch (source) {
    case AgentSessionSource::claudeCode: return QStringLiteral("Claude Code");
    case AgentSessionSource::codex: return QStringLiteral("Codex");
    // Leaves the switch for the return below, which also serves any value outside the enumerators.
    // There is no default label, so a compiler can warn when an enumerator is added and not
    // handled.
    case AgentSessionSource::openCode: break;
    }
    return QStringLiteral("OpenCode");
}

QString statusLabel(GitFileStatus status)
{
    switch (status) {
    case GitFileStatus::modified: return QStringLiteral("Modified");
    case GitFileStatus::added: return QStringLiteral("Added");
    case GitFileStatus::deleted: return QStringLiteral("Deleted");
    case GitFileStatus::renamed: return QStringLiteral("Renamed");
    case GitFileStatus::untracked: return QStringLiteral("Untracked");
    case GitFileStatus::staged: break;
    }
    return QStringLiteral("Staged");
}

QString todoStatusLabel(AgentTodoStatus status)
{
    // Every status other than completed reads as "open".
    return status == AgentTodoStatus::completed ? QStringLiteral("done") : QStringLiteral("open");
}

// Without a project there is no root to build full paths from, hence nullopt; sections() treats
// that like an empty list. Directories are passed over, and a file matches by its relative path or
// its name.
std::optional<QList<SearchResult>> fileResults(const GlobalSearchSources &sources, const SearchQuery &query)
{
    if (!sources.currentProjectPath)
        return std::nullopt;
    const QString &root = *sources.currentProjectPath;
    QList<SearchResult> results;
    collect(
        results, sources.tmuxFileTree, fileCap,
        [&](const FileTreeEntry &entry) { return !entry.isDirectory && query.matches({entry.relativePath, entry.name}); },
        [&](const FileTreeEntry &entry) {
            // The selection needs the full path: root "/p" and relative path "src/a.cpp" give
            // "/p/src/a.cpp". No search text goes with it, unlike the rows of repoContentResults,
            // because the hit is in the path and not in the contents.
            return result(SearchResultKind::file, entry.name, entry.relativePath, std::nullopt,
                          GlobalSearchSelection{GlobalSearchSelection::File{root + u'/' + entry.relativePath,
                                                                            entry.name, std::nullopt}});
        });
    return results;
}

// Neither filters nor caps: the matches were already found for this query by the repository
// search. The query serves only to hand its text on with the selection.
QList<SearchResult> repoContentResults(const QList<RepoContentMatch> &matches, const SearchQuery &query)
{
    QList<SearchResult> results;
    results.reserve(matches.size());
    for (const RepoContentMatch &match : matches) {
        results.append(result(SearchResultKind::repoContent, match.relativePath,
                              QStringLiteral("Line ") + QString::number(match.lineNumber), match.snippet,
                              GlobalSearchSelection{GlobalSearchSelection::File{
                                  match.fullPath, lastPathComponent(match.fullPath), query.text()}}));
    }
    return results;
}

// The whole raw history line is searched, so a hit may lie in the hash or the date as well as in
// the message. The selection carries that raw line too, not its parsed parts.
QList<SearchResult> gitCommitResults(const GlobalSearchSources &sources, const SearchQuery &query)
{
    QList<SearchResult> results;
    collect(
        results, sources.tmuxGitHistory, commitCap, [&](const QString &line) { return query.matches(line); },
        [&](const QString &line) {
            const ParsedCommitLine parsed = parseCommitLine(line);
            QStringList parts;
            // Hash and date are added only when the line has them, so a missing one leaves no
            // stray separator. With neither, the subtitle is an empty string, not an absent one.
            if (parsed.hash)
                parts.append(*parsed.hash);
            if (parsed.date)
                parts.append(*parsed.date);
            // The graph prefix ("*", "| *") draws the history's branches; beside a single
            // hit it means nothing, so the row has no third line.
            return result(SearchResultKind::commit, parsed.message, parts.join(separator), std::nullopt,
                          GlobalSearchSelection{GlobalSearchSelection::GitCommit{line, sources.tmuxGitRootPath}});
        });
    return results;
}

// The full diff text is searched along with the file name, so a file can be listed for a changed
// line alone.
QList<SearchResult> gitDiffResults(const GlobalSearchSources &sources, const SearchQuery &query)
{
    QList<SearchResult> results;
    collect(
        results, sources.tmuxGitStatusEntries, diffCap,
        [&](const GitStatusEntry &entry) { return query.matches({entry.fileName, entry.diff}); },
        [&](const GitStatusEntry &entry) {
            // An empty diff gives no detail at all, rather than a blank third line. The selection
            // keeps the entry with its diff as it was; only the row's copy is put on one line.
            return result(SearchResultKind::diff, entry.fileName, statusLabel(entry.status),
                          entry.diff.isEmpty() ? std::nullopt : std::optional(oneLine(entry.diff)),
                          GlobalSearchSelection{GlobalSearchSelection::GitFileDiff{entry, sources.tmuxGitRootPath}});
        });
    return results;
}

QList<SearchResult> toolCallResults(const GlobalSearchSources &sources, const SearchQuery &query)
{
    QList<SearchResult> results;
    collect(
        results, sources.toolCallTimeline, toolCallCap,
        [&](const ToolCallTimelineEntry &entry) { return query.matches({entry.toolName, entry.detail}); },
        [&](const ToolCallTimelineEntry &entry) {
            // The agent's label and the time are shown but not searched. The selection holds the
            // entry itself, so opening the row needs no second lookup in the timeline.
            return result(SearchResultKind::toolCall, entry.toolName,
                          agentLabel(entry.source) + separator + HistoryTime::row(entry.timestamp), entry.detail,
                          GlobalSearchSelection{GlobalSearchSelection::ToolCall{entry}});
        });
    return results;
}

QList<SearchResult> todoResults(const GlobalSearchSources &sources, const SearchQuery &query)
{
    QList<SearchResult> results;
    collect(
        results, sources.agentTodoItems, todoCap, [&](const AgentTodoItem &item) { return query.matches(item.text); },
        [&](const AgentTodoItem &item) {
            return result(SearchResultKind::todo, item.text, agentLabel(item.source) + separator + todoStatusLabel(item.status));
        });
    return results;
}

// Appends details, the two modes, MCP servers, hooks and permissions in that order, and the order
// decides what survives the final cap. If 6 details, both modes and 6 servers match, that makes 14
// rows: the cut to 12 keeps 4 of the servers and drops every hook and permission.
std::optional<QList<SearchResult>> configResults(const GlobalSearchSources &sources, const SearchQuery &query)
{
    if (!sources.agentCLIConfig)
        return std::nullopt;
    const AgentCLIConfig &config = *sources.agentCLIConfig;
    constexpr SearchResultKind kind = SearchResultKind::config;
    QList<SearchResult> results;
    collect(
        results, config.details, configListCap,
        [&](const AgentConfigDetailEntry &entry) { return query.matches({entry.label, entry.value}); },
        [&](const AgentConfigDetailEntry &entry) {
            return result(kind, entry.label, entry.value, agentLabel(config.source));
        });
    // The modes are matched by their value, not by the row titles, so typing "Current mode" does
    // not find this row by its title. They stand outside the per-list cap but count towards
    // configCap.
    if (config.activePermissionMode && query.matches(*config.activePermissionMode))
        results.append(result(kind, QStringLiteral("Current mode"), *config.activePermissionMode,
                              QStringLiteral("Live session permission mode")));
    if (config.defaultMode && query.matches(*config.defaultMode))
        results.append(result(kind, QStringLiteral("Default mode"), *config.defaultMode));
    collect(
        results, config.mcpServers, configListCap,
        [&](const AgentMCPServerEntry &entry) { return query.matches({entry.name, entry.command, entry.source}); },
        [&](const AgentMCPServerEntry &entry) {
            return result(kind, entry.name, entry.source + QStringLiteral(" MCP"), entry.command);
        });
    collect(
        results, config.hooks, configListCap,
        [&](const AgentHookEntry &entry) {
            // A hook without a matcher can still be found by its event or its command.
            return query.matches({entry.event, optionalText(entry.matcher), entry.command});
        },
        [&](const AgentHookEntry &entry) { return result(kind, entry.event, entry.matcher, entry.command); });
    collect(
        results, config.permissions, configListCap,
        [&](const AgentPermissionEntry &entry) { return query.matches({entry.rule, entry.source}); },
        [&](const AgentPermissionEntry &entry) {
            return result(kind, entry.rule, entry.source,
                          entry.isDeny ? QStringLiteral("deny rule") : QStringLiteral("allow rule"));
        });
    // Shrinks only: resize() on a shorter list would pad it with empty rows.
    if (results.size() > configCap)
        results.resize(configCap);
    return results;
}

// The brief comes first, then staged commands, then checklist items, none of them openable. If all
// match to their caps, 1 + 8 + 8 makes 17 rows, and the cut to 10 leaves the brief, 8 commands and
// 1 checklist item.
QList<SearchResult> writableModuleResults(const GlobalSearchSources &sources, const SearchQuery &query)
{
    constexpr SearchResultKind kind = SearchResultKind::writableModule;
    QList<SearchResult> results;
    if (const std::optional<AgentEditableModuleRecord> &record = sources.agentEditableModuleRecord;
        record && query.matches(record->content)) {
        // Revision 7 shows as "r7". The whole brief becomes the detail, flattened to one line.
        results.append(result(kind, QStringLiteral("Agent Brief"), u'r' + QString::number(record->revision),
                              oneLine(record->content)));
    }
    collect(
        results, sources.commandStagingItems, writableListCap,
        [&](const CommandStagingItem &item) { return query.matches({item.title, item.content, rawValue(item.kind)}); },
        [&](const CommandStagingItem &item) {
            // The kind is shown by its title but searched by its raw value.
            return result(kind, item.title, title(item.kind), oneLine(item.content));
        });
    collect(
        results, sources.projectChecklistItems, writableListCap,
        [&](const ProjectChecklistItem &item) { return query.matches(item.title); },
        [&](const ProjectChecklistItem &item) {
            return result(kind, item.title,
                          item.isCompleted ? QStringLiteral("Next Action \u00B7 completed")
                                           : QStringLiteral("Next Action \u00B7 open"));
        });
    if (results.size() > writableCap)
        results.resize(writableCap);
    return results;
}

QList<SearchResult> recentActivityResults(const GlobalSearchSources &sources, const SearchQuery &query)
{
    QList<SearchResult> results;
    collect(
        results, sources.recentActivity, activityCap,
        [&](const ActivityItem &item) { return query.matches({item.title, item.subtitle}); },
        [&](const ActivityItem &item) { return result(SearchResultKind::activity, item.title, item.subtitle); });
    // Title and subtitle are both searched and shown; the rows have no selection.
    return results;
}

QList<SearchResult> focusHistoryResults(const GlobalSearchSources &sources, const SearchQuery &query)
{
    QList<SearchResult> results;
    collect(
        results, sources.sinceLastFocusHistory, focusHistoryCap,
        [&](const SinceLastFocusHistoryEntry &entry) {
            // The command, the previous pane and the reason for entering are searched although the
            // row does not show them, so a hit may have no visible match.
            return query.matches({focusHistoryCurrentLabel(entry), optionalText(focusHistoryPreviousLabel(entry)),
                                  optionalText(entry.currentPath), optionalText(entry.currentCommand),
                                  entry.enteredBecause});
        },
        [&](const SinceLastFocusHistoryEntry &entry) {
            QStringList parts;
            if (entry.timeAway)
                parts.append(formattedDuration(*entry.timeAway));
            parts.append(QString::number(entry.toolCallDelta) + QStringLiteral(" tools"));
            parts.append(QString::number(entry.agentTodoDelta) + QStringLiteral(" todo"));
            parts.append(QString::number(entry.gitStatusDelta) + QStringLiteral(" git"));
            if (entry.currentPath)
                parts.append(*entry.currentPath);
            return result(SearchResultKind::focusHistory, focusHistoryCurrentLabel(entry), std::nullopt,
                          parts.join(separator));
        });
    return results;
}

QList<SearchSection> sections(const GlobalSearchSources &sources, const QString &query,
                              const QList<RepoContentMatch> &repoContentMatches)
{
    const QString trimmed = query.trimmed();
    // A blank query gives no sections at all, rather than running the builders with nothing to
    // look for.
    if (trimmed.isEmpty())
        return {};
    const SearchQuery search(trimmed);
    QList<SearchSection> sections;
    // Drops both an absent list and an empty one, so every section returned has at least one
    // result.
    const auto add = [&sections](const QString &title, std::optional<QList<SearchResult>> results) {
        if (results && !results->isEmpty())
            sections.append({title, std::move(*results)});
    };
    // The order of these calls is the order of the sections, and it also decides which row
    // firstSelectableResult() finds.
    add(filesTitle, fileResults(sources, search));
    add(repoContentTitle, repoContentResults(repoContentMatches, search));
    add(commitsTitle, gitCommitResults(sources, search));
    add(diffsTitle, gitDiffResults(sources, search));
    add(toolCallsTitle, toolCallResults(sources, search));
    add(todoTitle, todoResults(sources, search));
    add(configTitle, configResults(sources, search));
    add(writableModulesTitle, writableModuleResults(sources, search));
    add(recentActivityTitle, recentActivityResults(sources, search));
    add(focusHistoryTitle, focusHistoryResults(sources, search));
    return sections;
}

// Counts the rows that remain after the caps, which can be fewer than the items that match.
qsizetype totalResultCount(const QList<SearchSection> &sections)
{
    qsizetype count = 0;
    for (const SearchSection &section : sections)
        count += section.results.size();
    return count;
}

std::optional<GlobalSearchSelection> firstSelectableResult(const QList<SearchSection> &sections)
{
    for (const SearchSection &section : sections) {
        for (const SearchResult &result : section.results) {
            if (result.selection)
                return result.selection;
        }
    }
    return std::nullopt;
}

// Written in tmux's session:window.pane form, such as "main:0.1". Missing parts are filled in, so
// the label is never empty: with nothing known it is "unknown:?.?".
QString focusHistoryCurrentLabel(const SinceLastFocusHistoryEntry &entry)
{
    const QString unknownIndex = QStringLiteral("?");
    return entry.currentSessionName.value_or(QStringLiteral("unknown")) + u':'
        + entry.currentWindowIndex.value_or(unknownIndex) + u'.' + entry.currentPaneIndex.value_or(unknownIndex);
}

std::optional<QString> focusHistoryPreviousLabel(const SinceLastFocusHistoryEntry &entry)
{
    // The session decides: without it there is no previous label, even if an index is present. The
    // current label falls back to "unknown" instead.
    if (!entry.previousSessionName)
        return std::nullopt;
    const QString unknownIndex = QStringLiteral("?");
    return *entry.previousSessionName + u':' + entry.previousWindowIndex.value_or(unknownIndex) + u'.'
        + entry.previousPaneIndex.value_or(unknownIndex);
}

QString formattedDuration(double seconds)
{
    // Halves away from zero; a negative or unreadable duration counts as none.
    const double rounded = std::round(seconds);
    // The upper bound keeps the conversion to qint64 in range, infinity included; converting a
    // double that does not fit is undefined. NaN fails the comparison and gives 0.
    const qint64 s = rounded > 0 ? qint64(std::min(rounded, 9.0e15)) : 0;
    // Rounding to whole seconds comes first and can move a value into the next unit: 59.5 becomes
    // 60 and reads "1m away". From there the divisions drop the remainder, so 3599 seconds read
    // "59m away" and 90000 read "1d away".
    if (s < 60)
        return QString::number(s) + QStringLiteral("s away");
    if (s < 3600)
        return QString::number(s / 60) + QStringLiteral("m away");
    if (s < 86400)
        return QString::number(s / 3600) + QStringLiteral("h away");
    return QString::number(s / 86400) + QStringLiteral("d away");
}

} // namespace qm::GlobalSearchResults
