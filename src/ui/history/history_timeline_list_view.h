#pragma once

#include <QtWidgets/QListView>

namespace qm {

// The list of the timeline: pixel scrolling, no selection or focus ring of its own (the
// rows draw the window model's selection), hover for the rows' chrome. The up and down
// arrows step the model's selection instead of the view's current row.
class HistoryTimelineListView : public QListView {
    Q_OBJECT
public:
    explicit HistoryTimelineListView(QWidget *parent = nullptr);

signals:
    // -1 for the up arrow, +1 for the down arrow.
    void stepRequested(int step);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace qm
