#pragma once

// The global search of the sidebar without its widgets: the query as typed, the
// repository content matches and whether a repository search is pending or running.
// The search pane owns one, binds its field to `setQuery`, draws `sections()` and
// redraws on `changed`.
//
// The in-memory results (GlobalSearchResults) are derived from the store on every
// read. The repository search waits 0.18 s after the last change of the query, then
// runs `rg` on a worker; a newer query or `cancelRepoSearch` drops it (ending its `rg`),
// so a superseded result never lands and the main thread never waits for `rg`.

#include "base/background_work.h"
#include "search/global_search_results.h"
#include "store/sidebar_store_field.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <chrono>

namespace qm {

class SidebarStore;

class GlobalSearchModel : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds repoSearchDelay{180};
    // Queries shorter than this (in characters, after trimming) search only memory.
    static constexpr qsizetype repoSearchMinimumLength = 2;

    explicit GlobalSearchModel(SidebarStore &store, QObject *parent = nullptr);
    ~GlobalSearchModel() override;

    // The query as typed.
    const QString &query() const { return m_query; }
    // Stores a changed query and queues the repository search for it.
    void setQuery(const QString &query);

    // Drops the pending or running repository search and its matches, then queues one
    // for `text` when it has two characters (trimmed) and a project is focused. The
    // pane calls it when it is shown; setQuery calls it on every change.
    void queueRepoSearch(const QString &text);
    // The pane disappeared: nothing further is started or applied.
    void cancelRepoSearch();

    // At most 12, for the current query; empty while a search is pending.
    const QList<RepoContentMatch> &repoContentMatches() const { return m_repoContentMatches; }
    // From the moment a qualifying search is queued until its matches are applied.
    bool isSearchingRepo() const { return m_isSearchingRepo; }

    QList<SearchSection> sections() const;
    qsizetype totalResultCount() const;
    // What submitting the search field opens; none when no result opens anything.
    std::optional<GlobalSearchSelection> firstSelectableResult() const;

    // What the results read of the store.
    GlobalSearchSources sources() const;
    static SidebarStoreFields sourceFields();

signals:
    // The query, the matches, the searching flag or a store field the results read
    // changed.
    void changed();

private:
    void startRepoSearch();
    void applyRepoContentMatches(QList<RepoContentMatch> matches);

    QPointer<SidebarStore> m_store;
    QString m_query;
    QList<RepoContentMatch> m_repoContentMatches;
    bool m_isSearchingRepo = false;

    // The search the timer starts: trimmed query and project path.
    QString m_pendingQuery;
    QString m_pendingProjectPath;
    QTimer m_delay;
    // rg waits on disk: a pool of its own, declared before the work that runs on it.
    QThreadPool m_pool;
    BackgroundWork m_work;
};

} // namespace qm
