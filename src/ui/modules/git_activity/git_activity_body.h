#pragma once

// The Git Activity card's body, in a resizable scrolling box: the totals panel and the
// heat strip (or the store's status line when no project is listed), "Refreshing…"
// while a scan runs, the date ranges with History and Share, the By Project
// subsection with its rows, and the Recent Commits group. It derives everything from
// the store's cross-project fields and the panel's choices at each refresh (once per
// event-loop turn, only when one of them changed), and keeps its rows by project path:
// a refresh updates them in place.

#include "history/global_project_list.h"
#include "ui/modules/git_activity/git_activity_module.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class CollapsibleSubheading;
class GlobalActivityEntryList;
class GlobalActivityHeatStrip;
class GlobalActivityHeroPanel;
class GlobalProjectDateControls;
class GlobalProjectRow;
class GlobalProjectSubheading;
class ResizableSidebarModuleContent;
class SidebarHairline;
class SidebarRootState;
class ViewObservation;

class GitActivityBody : public QWidget {
    Q_OBJECT
public:
    static const QString recentCommitsKey;

    GitActivityBody(SidebarRootState &root, const QString &heightKey, GitActivityCardServices services,
                    QWidget *parent = nullptr);

    GlobalActivityHeroPanel *heroPanel() const { return m_hero; }
    GlobalActivityHeatStrip *heatStrip() const { return m_strip; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *refreshingLabel() const { return m_refreshing; }
    GlobalProjectDateControls *dateControls() const { return m_dateControls; }
    GlobalProjectSubheading *projects() const { return m_projects; }
    // The rows shown, in order.
    QList<GlobalProjectRow *> rows() const { return m_shownRows; }
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *quietLabel() const { return m_quiet; }
    CollapsibleSubheading *recentCommits() const { return m_recentCommits; }
    ResizableSidebarModuleContent *box() const { return m_box; }
    ViewObservation *observation() const { return m_observation; }

    // The panel's choice of period; asks the store for its activity.
    void chooseRange(GlobalProjectDateRange range);

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    void refreshTotals(const GlobalProjectRows &nonHidden);
    void refreshRows(const GlobalProjectRows &sorted);
    void refreshRecentCommits();
    void refreshMetrics();
    bool isNarrow() const;
    Date now() const;
    void toggleRow(const QString &projectPath);
    void hideProject(const QString &projectPath);

    SidebarRootState &m_root;
    const QString m_heightKey;
    GitActivityCardServices m_services;

    QWidget *m_content;
    QVBoxLayout *m_layout;
    GlobalActivityHeroPanel *m_hero;
    GlobalActivityHeatStrip *m_strip;
    QLabel *m_status;
    QLabel *m_refreshing;
    GlobalProjectDateControls *m_dateControls;
    GlobalProjectSubheading *m_projects;
    QWidget *m_rowsContainer;
    QVBoxLayout *m_rowsLayout;
    QHash<QString, GlobalProjectRow *> m_rows;
    QList<GlobalProjectRow *> m_shownRows;
    QList<SidebarHairline *> m_hairlines;
    QLabel *m_empty;
    QLabel *m_quiet;
    CollapsibleSubheading *m_recentCommits = nullptr;
    // Guarded, not followed through its destroyed signal: the list is also destroyed
    // among this body's children, after this body's own members are gone.
    QPointer<GlobalActivityEntryList> m_recentCommitList;
    ResizableSidebarModuleContent *m_box;
    ViewObservation *m_observation;
};

} // namespace qm
