#pragma once

// The global search's results: from what the store holds for the focused project and
// the repository content matches, ten sections in a fixed order, each source filtered
// by containment of the query, kept in its own order and cut at its cap. Nothing is
// ranked or cached; every call derives the lists anew.

#include "models/agent_context_models.h"
#include "models/agent_editable_module_models.h"
#include "models/command_staging_models.h"
#include "models/project_checklist_models.h"
#include "models/sidebar_dashboard_models.h"
#include "models/since_last_focus_history_entry.h"
#include "models/tmux_models.h"
#include "search/repo_content_match.h"
#include "search/search_result.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

class SearchQuery;

// What the search reads of the store.
struct GlobalSearchSources {
    std::optional<QString> currentProjectPath;
    QList<FileTreeEntry> tmuxFileTree;
    QStringList tmuxGitHistory;
    QList<GitStatusEntry> tmuxGitStatusEntries;
    std::optional<QString> tmuxGitRootPath;
    QList<ToolCallTimelineEntry> toolCallTimeline;
    QList<AgentTodoItem> agentTodoItems;
    std::optional<AgentCLIConfig> agentCLIConfig;
    std::optional<AgentEditableModuleRecord> agentEditableModuleRecord;
    QList<CommandStagingItem> commandStagingItems;
    QList<ProjectChecklistItem> projectChecklistItems;
    QList<ActivityItem> recentActivity;
    QList<SinceLastFocusHistoryEntry> sinceLastFocusHistory;
};

namespace GlobalSearchResults {

// Section titles, in order.
inline const QString filesTitle = QStringLiteral("Files");
inline const QString repoContentTitle = QStringLiteral("Docs & Config Content");
inline const QString commitsTitle = QStringLiteral("Commits");
inline const QString diffsTitle = QStringLiteral("Diffs");
inline const QString toolCallsTitle = QStringLiteral("Tool Calls");
inline const QString todoTitle = QStringLiteral("Agent Todo");
inline const QString configTitle = QStringLiteral("Agent Config");
inline const QString writableModulesTitle = QStringLiteral("Writable Modules");
inline const QString recentActivityTitle = QStringLiteral("Recent Activity");
inline const QString focusHistoryTitle = QStringLiteral("Since Last Focus");

// The non-empty sections for a query (trimmed here); none for a blank query. The
// repository matches are not filtered again: they belong to the current query.
QList<SearchSection> sections(const GlobalSearchSources &sources, const QString &query,
                              const QList<RepoContentMatch> &repoContentMatches);
qsizetype totalResultCount(const QList<SearchSection> &sections);
// The selection of the first result that has one, in section and row order.
std::optional<GlobalSearchSelection> firstSelectableResult(const QList<SearchSection> &sections);

// The builders, each for a trimmed query. None (like empty) leaves the section out;
// only files (no project) and config (no configuration) give none.
std::optional<QList<SearchResult>> fileResults(const GlobalSearchSources &sources, const SearchQuery &query);
QList<SearchResult> repoContentResults(const QList<RepoContentMatch> &matches, const SearchQuery &query);
QList<SearchResult> gitCommitResults(const GlobalSearchSources &sources, const SearchQuery &query);
QList<SearchResult> gitDiffResults(const GlobalSearchSources &sources, const SearchQuery &query);
QList<SearchResult> toolCallResults(const GlobalSearchSources &sources, const SearchQuery &query);
QList<SearchResult> todoResults(const GlobalSearchSources &sources, const SearchQuery &query);
std::optional<QList<SearchResult>> configResults(const GlobalSearchSources &sources, const SearchQuery &query);
QList<SearchResult> writableModuleResults(const GlobalSearchSources &sources, const SearchQuery &query);
QList<SearchResult> recentActivityResults(const GlobalSearchSources &sources, const SearchQuery &query);
QList<SearchResult> focusHistoryResults(const GlobalSearchSources &sources, const SearchQuery &query);

// "main:2.1"; "unknown" for a missing session, "?" for a missing index.
QString focusHistoryCurrentLabel(const SinceLastFocusHistoryEntry &entry);
// None without a previous session.
std::optional<QString> focusHistoryPreviousLabel(const SinceLastFocusHistoryEntry &entry);
// "45s away", "12m away", "3h away", "2d away"; rounded, never below 0.
QString formattedDuration(double seconds);

// "Claude Code", "Codex", "OpenCode".
QString agentLabel(AgentSessionSource source);
// "Modified", "Added", ...
QString statusLabel(GitFileStatus status);
// "done" for a completed todo, "open" for every other status, as the todo card counts them.
QString todoStatusLabel(AgentTodoStatus status);

} // namespace GlobalSearchResults

} // namespace qm
