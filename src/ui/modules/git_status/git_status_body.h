#pragma once

// The Git Status card's body: "Working tree clean.", or the summary line, the filter
// row ("Changed (1)" with "Show untracked") with "2 untracked hidden" under it, and the
// changed files in a resizable list with the worktree block under it; nothing while the
// git fields belong to another project than the current one. It derives everything
// from the store's git fields and the panel's `gitStatusShowAll` at each refresh (once
// per event-loop turn, only when one of them, the stored height, the theme or the
// screen changed), and keeps its rows: a refresh updates them in place.

#include "ui/modules/git_status/git_status_model.h"
#include "ui/modules/git_status/git_status_module.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QHBoxLayout;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class CollapsibleSubheading;
class GitStatusFileRow;
class ColoredTextLine;
class ModuleActionPill;
class ModuleSubheading;
class OpenFailureLine;
class ResizableSidebarModuleContent;
class RowContextMenus;
class SidebarRootState;
class ViewObservation;

class GitStatusBody : public QWidget {
    Q_OBJECT
public:
    static constexpr double contentHeightBuffer = 8;

    GitStatusBody(SidebarRootState &root, const QString &heightKey, GitStatusCardServices services,
                  QWidget *parent = nullptr);

    // The model drawn last.
    const GitStatusModel &model() const { return m_model; }
    QLabel *cleanLabel() const { return m_clean; }
    ColoredTextLine *summaryLine() const { return m_summary; }
    QWidget *filterRow() const { return m_filterRow; }
    ModuleSubheading *filterTitle() const { return m_filterTitle; }
    ModuleActionPill *filterToggle() const { return m_filterToggle; }
    QLabel *untrackedHidden() const { return m_untrackedHidden; }
    ResizableSidebarModuleContent *list() const { return m_list; }
    // The rows shown, in order.
    QList<GitStatusFileRow *> fileRows() const;
    QWidget *worktreeBlock() const { return m_worktreeBlock; }
    QLabel *cutNote() const { return m_cutNote; }
    ViewObservation *observation() const { return m_observation; }

    // A changed file's menu items, on its real path inside the repository (read from
    // disk, so made when the menu opens).
    QList<GitStatusMenuItem> fileMenuItems(const GitStatusEntry &entry) const;

protected:
    // A new text size or monospace scope around the card reaches the rows.
    bool event(QEvent *event) override;

private:
    void refresh();
    void refreshFilterRow();
    void refreshRows();
    void refreshWorktreeBlock(const GitStatusModel &previous);
    void openDiff(const GitStatusEntry &entry);
    // A row's menu, open while `stillShown` says the row is.
    void showMenu(const QList<GitStatusMenuItem> &items, const QPoint &globalPosition,
                  std::function<bool(const GitStatusModel &)> stillShown);

    SidebarRootState &m_root;
    const QString m_heightKey;
    GitStatusCardServices m_services;
    GitStatusModel m_model;
    std::optional<QString> m_gitRoot;

    QVBoxLayout *m_layout;
    QLabel *m_clean;
    ColoredTextLine *m_summary;
    QWidget *m_filterRow;
    QHBoxLayout *m_filterLayout;
    ModuleSubheading *m_filterTitle = nullptr;
    QString m_filterTitleText;
    ModuleActionPill *m_filterToggle = nullptr;
    QLabel *m_untrackedHidden;
    QWidget *m_rowsContainer;
    QVBoxLayout *m_rowsLayout;
    QList<GitStatusFileRow *> m_rows;
    QWidget *m_worktreeBlock;
    QVBoxLayout *m_worktreeLayout;
    QLabel *m_cutNote;
    QLabel *m_detachedHead;
    QLabel *m_alsoCheckedOut;
    OpenFailureLine *m_openFailure;
    CollapsibleSubheading *m_worktreeList = nullptr;
    ResizableSidebarModuleContent *m_list;
    ViewObservation *m_observation;
    RowContextMenus *m_menus;
};

} // namespace qm
