/*
 * Joins two kinds of search behind one query. In-memory results are computed from the store each
 * time they are read, while repository matches arrive later: setQuery calls queueRepoSearch, the
 * timer fires startRepoSearch, and applyRepoContentMatches stores what the worker found. Each of
 * these changes ends in `changed`, upon which a reader asks for sections() again. Stopping the
 * timer and cancelling the work go together, since a search may be in either stage.
 */
#include "search/global_search_model.h"

#include "base/characters.h"
#include "store/agent_context_state.h"
#include "store/dashboard_state.h"
#include "store/focus_tracking_state.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"

namespace qm {

GlobalSearchModel::GlobalSearchModel(SidebarStore &store, QObject *parent)
    : QObject(parent), m_store(&store), m_work(&m_pool)
{
    // A superseded rg is being ended while the next one starts.
    m_pool.setMaxThreadCount(2);
    m_delay.setSingleShot(true);
    m_delay.setTimerType(Qt::PreciseTimer);
    m_delay.setInterval(repoSearchDelay);
    connect(&m_delay, &QTimer::timeout, this, &GlobalSearchModel::startRepoSearch);
    // Store changes that no result depends on are filtered out here, to spare redraws.
    connect(&store, &SidebarStore::changed, this, [this](const SidebarStoreFields &fields) {
        if (fields.intersects(sourceFields()))
            emit changed();
    });
}

GlobalSearchModel::~GlobalSearchModel()
{
    // The callback given to m_work holds `this`, so the work is dropped before the members go.
    m_work.cancel();
}

void GlobalSearchModel::setQuery(const QString &query)
{
    // An unchanged query leaves a pending or running search alone instead of restarting its delay.
    if (query == m_query)
        return;
    m_query = query;
    queueRepoSearch(query);
}

void GlobalSearchModel::queueRepoSearch(const QString &text)
{
    m_delay.stop();
    m_work.cancel();
    // The old matches belong to the old query, and sections() would show them under the new one.
    m_repoContentMatches.clear();
    const QString trimmed = text.trimmed();
    const std::optional<QString> projectPath = m_store ? m_store->currentProjectPath() : std::nullopt;
    m_isSearchingRepo = characterCount(trimmed) >= repoSearchMinimumLength && projectPath;
    if (m_isSearchingRepo) {
        m_pendingQuery = trimmed;
        m_pendingProjectPath = *projectPath;
        m_delay.start();
    }
    // Emitted even when no search was queued, because the query and the matches may have changed;
    // setQuery relies on it.
    emit changed();
}

// Emits nothing and leaves the flag and matches as they are; the next queueRepoSearch sets both
// afresh.
void GlobalSearchModel::cancelRepoSearch()
{
    m_delay.stop();
    m_work.cancel();
}

void GlobalSearchModel::startRepoSearch()
{
    // The worker gets its own copies of the query and path, so a later queueRepoSearch can
    // overwrite the pending members.
    m_work.run([query = m_pendingQuery,
                projectPath = m_pendingProjectPath] { return RepoContentSearch::loadRepoContentMatches(query, projectPath); },
               [this](QList<RepoContentMatch> matches) { applyRepoContentMatches(std::move(matches)); });
}

void GlobalSearchModel::applyRepoContentMatches(QList<RepoContentMatch> matches)
{
    m_repoContentMatches = std::move(matches);
    m_isSearchingRepo = false;
    emit changed();
}

GlobalSearchSources GlobalSearchModel::sources() const
{
    // The store is held by a QPointer, which turns null if the store is destroyed first.
    if (!m_store)
        return {};
    const SidebarStore &store = *m_store;
    const TmuxProjectState &tmux = store.tmuxProject();
    const AgentContextState &agent = store.agentContext();
    // Filled by position, so the order must follow the members of GlobalSearchSources. A source
    // added here needs its field in sourceFields() too, or its changes will not emit `changed`.
    return {store.currentProjectPath(),
            tmux.tmuxFileTree,
            tmux.tmuxGitHistory,
            tmux.tmuxGitStatusEntries,
            tmux.tmuxGitRootPath,
            agent.toolCallTimeline,
            agent.agentTodoItems,
            agent.agentCLIConfig,
            store.agentEditableModuleRecord(),
            store.commandStagingItems(),
            store.projectChecklistItems(),
            store.dashboard().recentActivity,
            store.focusTracking().sinceLastFocusHistory};
}

SidebarStoreFields GlobalSearchModel::sourceFields()
{
    using F = SidebarStoreField;
    // The lists, and what the current project path is computed from.
    static const SidebarStoreFields fields{
        F::TmuxFileTree,         F::TmuxGitHistory,          F::TmuxGitStatusEntries,       F::TmuxGitRootPath,
        F::ToolCallTimeline,     F::AgentTodoItems,          F::AgentCLIConfig,             F::AgentEditableModuleRecord,
        F::CommandStagingItems,  F::ProjectChecklistItems,   F::RecentActivity,             F::SinceLastFocusHistory,
        F::TmuxFocusedPane,      F::TmuxProjectRootPath,     F::IsCodexFrontmost,           F::CodexFocusedWindow,
        F::IsClaudeDesktopFrontmost, F::ClaudeDesktopFocusedWindow, F::IsT3CodeFrontmost,   F::T3CodeFocusedWindow,
    };
    return fields;
}

QList<SearchSection> GlobalSearchModel::sections() const
{
    // Nothing is cached: totalResultCount() and firstSelectableResult() build the sections again
    // from the same inputs.
    return GlobalSearchResults::sections(sources(), m_query, m_repoContentMatches);
}

qsizetype GlobalSearchModel::totalResultCount() const
{
    return GlobalSearchResults::totalResultCount(sections());
}

std::optional<GlobalSearchSelection> GlobalSearchModel::firstSelectableResult() const
{
    return GlobalSearchResults::firstSelectableResult(sections());
}

} // namespace qm
