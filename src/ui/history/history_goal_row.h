#pragma once

#include "models/focus_activity.h"
#include "ui/history/history_card.h"

namespace qm {

// A goal card of the detail column: the status capitalised in green and the time on the
// first line, the title, and the detail when there is one. Token and time budgets are
// not shown.
class HistoryGoalRow : public HistoryCard {
    Q_OBJECT
public:
    HistoryGoalRow(const FocusGoalActivity &activity, const ThemeManager &manager, QWidget *parent = nullptr);

    // The first letter of every word (split at spaces, tabs and line breaks) upper
    // case, the rest lower case.
    static QString capitalized(const QString &text);
};

} // namespace qm
