#pragma once

#include "history/history_filters.h"

#include <QtWidgets/QWidget>

namespace qm {

class ThemeManager;
class HistoryModeButton;

// The Focus / Actions switch of the timeline: two buttons on a control pill; the
// current mode's button is marked with the input fill.
class HistoryModePicker : public QWidget {
    Q_OBJECT
public:
    explicit HistoryModePicker(const ThemeManager &manager, QWidget *parent = nullptr);

    void setMode(HistoryTimelineMode mode);
    HistoryTimelineMode mode() const { return m_mode; }
    // Restyles from the theme in force.
    void refresh();

signals:
    void modeClicked(qm::HistoryTimelineMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    HistoryTimelineMode m_mode = HistoryTimelineMode::focus;
    QList<HistoryModeButton *> m_buttons;
};

} // namespace qm
