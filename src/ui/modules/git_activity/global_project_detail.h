#pragma once

// GlobalProjectDetail: what an expanded Git Activity row shows under its header: the
// "Today" group of four info rows, the project's path and GitHub repository, and the
// collapsible Recent Focuses, Commits and File Changes groups, whose collapse state
// every project's detail shares. It only displays; a new model updates it in place.

#include "ui/modules/git_activity/git_activity_model.h"
#include "ui/modules/git_activity/global_activity_entry_list.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <array>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class CollapsibleSubheading;
class InfoRow;
class SidebarRootState;
class SingleLineLabel;

class GlobalProjectDetail : public QWidget {
    Q_OBJECT
public:
    static const QString todayKey;
    static const QString recentFocusesKey;
    static const QString commitsKey;
    static const QString fileChangesKey;

    explicit GlobalProjectDetail(SidebarRootState &root, QWidget *parent = nullptr);

    void setModel(const GlobalProjectDetailModel &model);
    const GlobalProjectDetailModel &model() const { return m_model; }

    CollapsibleSubheading *today() const { return m_today; }
    SingleLineLabel *pathLabel() const { return m_path; }
    SingleLineLabel *repoLabel() const { return m_repo; }
    // Null while the group has no entries.
    CollapsibleSubheading *recentFocuses() const { return m_focuses.heading; }
    CollapsibleSubheading *commits() const { return m_commits.heading; }
    CollapsibleSubheading *fileChanges() const { return m_fileChanges.heading; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // One collapsible group of entries; its list exists while the group is open.
    struct Group {
        CollapsibleSubheading *heading = nullptr;
        QPointer<GlobalActivityEntryList> list;
        QList<GlobalActivityEntryList::Entry> entries;
    };
    void syncGroup(Group &group, QVBoxLayout *layout, const QString &title, const QString &key,
                   GlobalActivityEntryList::Kind kind, const QList<GlobalActivityEntryList::Entry> &entries);
    void refreshToday();

    SidebarRootState &m_root;
    GlobalProjectDetailModel m_model;
    QVBoxLayout *m_layout;
    QVBoxLayout *m_placeLayout;
    CollapsibleSubheading *m_today;
    std::array<QPointer<InfoRow>, 4> m_todayRows;
    SingleLineLabel *m_path;
    SingleLineLabel *m_repo;
    Group m_focuses;
    Group m_commits;
    Group m_fileChanges;
};

} // namespace qm
