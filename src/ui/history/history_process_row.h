#pragma once

#include "models/focus_activity.h"
#include "ui/history/history_card.h"

namespace qm {

// A process card of the detail column: "Started" or "Stopped" in its tint and the process
// name on the first line, the selectable command line under them.
class HistoryProcessRow : public HistoryCard {
    Q_OBJECT
public:
    HistoryProcessRow(const QString &label, const FocusProcessActivity &activity, const QColor &tint,
                      const ThemeManager &manager, QWidget *parent = nullptr);
};

} // namespace qm
