#pragma once

// GitWorktreeRow: one worktree in the Git Status card's "Worktrees" list: a green dot
// for the current one, its branch (or "detached", "unknown") and head, at the trailing
// end its ahead, behind and dirty counts or why git could not read it; under it the
// last two components of its path.

#include "ui/modules/git_status/git_status_model.h"

#include <QtWidgets/QWidget>

namespace qm {

class ColoredTextLine;
class SingleLineLabel;
class ThemeManager;

class GitWorktreeRow : public QWidget {
    Q_OBJECT
public:
    GitWorktreeRow(const GitWorktreeRowModel &row, const ThemeManager &manager, QWidget *parent = nullptr);

    const GitWorktreeRowModel &row() const { return m_row; }
    SingleLineLabel *nameLabel() const { return m_name; }
    ColoredTextLine *trailing() const { return m_trailing; }
    SingleLineLabel *pathLabel() const { return m_path; }

signals:
    void menuRequested(const QPoint &globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    GitWorktreeRowModel m_row;
    SingleLineLabel *m_name;
    ColoredTextLine *m_trailing;
    SingleLineLabel *m_path;
};

} // namespace qm
