#pragma once

// The Git History card's hover, click and popover state, kept in the panel's
// `hoveredCommitIndex`, `commitPopoverIndex` and `commitSummary`:
// - the pointer entering a row waits 0.5 s, then loads that commit's summary on a
//   worker and opens the popover at the row; leaving the row, or entering another,
//   drops the pending load (its result is never applied);
// - a click closes the popover (keeping the summary) and opens the commit's diff;
// - a dismissed popover is closed with its summary cleared.
// The popover stays with its commit: when the history or the repository changes, it
// moves to the row where the same commit of the same repository now stands, or closes
// with its summary cleared when that commit is gone; a load finished for another
// repository or a commit no longer shown is dropped.

#include "models/commit_summary.h"
#include "ui/modules/module_card_services.h"

#include <QtCore/QObject>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class BackgroundWork;
class SidebarRootState;

class CommitHoverController : public QObject {
    Q_OBJECT
public:
    static constexpr int hoverDelayMilliseconds = 500;
    // Loads a commit's summary; runs on a worker.
    using Loader = std::function<std::optional<CommitSummary>(const QString &hash, const QString &gitRoot)>;

    CommitHoverController(SidebarRootState &root, ModuleCardServices services, Loader loader = {},
                          QObject *parent = nullptr);
    ~CommitHoverController() override;

    void pointerEntered(qint64 index);
    void pointerLeft(qint64 index);
    void clicked(qint64 index);
    void popoverDismissed();

    // A hover waiting or loading.
    bool isPending() const;
    const ModuleCardServices &services() const { return m_services; }

private:
    struct Commit {
        QString hash;
        QString gitRoot;
    };
    void cancelPending();
    void startLoad();
    void deliver(const Commit &commit, qint64 enteredIndex, const std::optional<CommitSummary> &summary);
    void followCommit();
    // The row of the shown history where `commit` stands now, if its repository is the
    // focused one.
    std::optional<qint64> rowOf(const Commit &commit, std::optional<qint64> preferred) const;

    SidebarRootState &m_root;
    ModuleCardServices m_services;
    Loader m_loader;
    QTimer m_delay;
    QThreadPool m_pool;
    std::unique_ptr<BackgroundWork> m_work;
    std::optional<std::pair<qint64, Commit>> m_pending;
    bool m_loading = false;
    // The commit the open popover shows.
    std::optional<Commit> m_popoverCommit;
};

} // namespace qm
