#pragma once

// One earlier return to the project under "Recent Focuses": where the focus was and
// when, over what changed ("2 tool calls · 1 commit"). An entry with details carries a
// chevron and a click folds its details out (the activity groups and the working
// folder) or back in; an entry without details ignores clicks.

#include "models/since_last_focus_history_entry.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SidebarSymbolView;
class SingleLineLabel;
class ThemeManager;

class SinceLastFocusEntryRow : public QWidget {
    Q_OBJECT
public:
    SinceLastFocusEntryRow(const SinceLastFocusHistoryEntry &entry, bool expanded, Date now,
                           const ThemeManager &manager, QWidget *parent = nullptr);

    const SinceLastFocusHistoryEntry &entry() const { return m_entry; }
    bool hasDetails() const { return m_hasDetails; }
    bool isExpanded() const { return m_details != nullptr; }
    void setExpanded(bool expanded);

    QAbstractButton *summaryButton() const { return m_button; }
    SingleLineLabel *labelLine() const { return m_label; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *rollupLabel() const { return m_rollup; }
    // Null without details.
    SidebarSymbolView *chevron() const { return m_chevron; }
    // Null while folded.
    QWidget *details() const { return m_details; }

signals:
    // The row asks to be folded out or in; the card keeps the set of open rows.
    void toggleRequested(const QString &entryID);
    void fileClicked(const FocusGitActivity &file, const std::optional<QString> &folder);

private:
    void updateChevron();

    const ThemeManager &m_manager;
    SinceLastFocusHistoryEntry m_entry;
    Date m_now;
    bool m_hasDetails;
    QVBoxLayout *m_layout;
    QAbstractButton *m_button;
    SingleLineLabel *m_label;
    QLabel *m_time;
    QLabel *m_rollup;
    SidebarSymbolView *m_chevron = nullptr;
    QWidget *m_details = nullptr;
};

} // namespace qm
