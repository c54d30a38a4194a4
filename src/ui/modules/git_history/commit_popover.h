#pragma once

// CommitPopover: what the commit popover shows of one commit, 320 wide: the author with
// the time since the commit (kept current while shown), the date, the message (at most
// 10 lines, selectable), the change counts, the refs as chips that wrap, a divider, and
// the short hash with "Copy" (the full hash) and, when the origin remote has a web
// address, "Open on GitHub". Optional parts are left out, not replaced. It uses the
// interface font at fixed sizes and the system's label and accent colours rather than
// the panel's scoped fonts and theme roles.

#include "models/commit_summary.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QTimer;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;
class ThemeManager;

class CommitPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 320;
    static constexpr int inset = 12;
    static constexpr int spacing = 8;
    static constexpr int bodyLineLimit = 10;
    static constexpr int refSpacing = 4;
    // How often the time since the commit is written again while shown.
    static constexpr int relativeTimeRefreshMilliseconds = 15000;

    CommitPopover(const CommitSummary &summary, DesktopActions *actions, const ThemeManager &manager,
                  QWidget *parent = nullptr);

    const CommitSummary &summary() const { return m_summary; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addHeader(const ThemeManager &manager, bool dark);
    void addChanges(const ThemeManager &manager, bool dark);
    void addRefs(const ThemeManager &manager, bool dark);
    void addActions(const ThemeManager &manager, bool dark);
    void refreshRelativeTime();

    CommitSummary m_summary;
    DesktopActions *m_actions;
    QLabel *m_relativeTime = nullptr;
    QTimer *m_relativeTimer = nullptr;
};

} // namespace qm
