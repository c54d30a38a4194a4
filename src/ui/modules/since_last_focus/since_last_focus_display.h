#pragma once

// SinceLastFocusDisplay: which summary one panel's Since Last Focus card shows. The
// store keeps the automatic summary (the focused project against its previous focus)
// and the recent history; the panel's chosen baseline, when the focus history can
// compare against it, replaces the automatic summary. Worked out once per event-loop
// turn in which one of them changed, for the card's header and body alike; a chosen
// span that leaves the history is let go.

#include "ui/modules/since_last_focus/since_last_focus_model.h"

#include <QtCore/QObject>

namespace qm {

class SidebarRootState;
class ViewObservation;

class SinceLastFocusDisplay : public QObject {
    Q_OBJECT
public:
    explicit SinceLastFocusDisplay(SidebarRootState &root, QObject *parent = nullptr);

    const SinceLastFocus::DisplayedSummary &displayed() const { return m_displayed; }
    // The panel's choice as span id text; none for the automatic baseline.
    std::optional<QString> chosenSpanID() const;
    // Chooses an earlier focus (none: the automatic one) and closes an open popover.
    void choose(const std::optional<QString> &spanID);
    ViewObservation *observation() const { return m_observation; }

signals:
    void changed();

private:
    void refresh();

    SidebarRootState &m_root;
    SinceLastFocus::DisplayedSummary m_displayed;
    std::optional<QStringList> m_historyIDs;
    ViewObservation *m_observation;
};

} // namespace qm
