#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWidgets/QListView>

namespace qm {

class HoverFade;

// The list of the timeline: pixel scrolling, no selection or focus ring of its own (the
// rows draw the window model's selection), hover for the rows' chrome, whose fill fades
// in under the pointer and out after it. The up and down arrows step the model's
// selection instead of the view's current row.
class HistoryTimelineListView : public QListView {
    Q_OBJECT
public:
    explicit HistoryTimelineListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // The row under the pointer, -1 for none.
    int hoveredRow() const { return m_hoveredRow; }
    // How far the row's hover fill has faded in, 0 to 1.
    double hoverAmount(int row) const;

signals:
    // -1 for the up arrow, +1 for the down arrow.
    void stepRequested(int step);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void setHoveredRow(int row);
    void hoverAt(const QPoint &position);
    void forgetHover();
    void updateRow(int row);

    int m_hoveredRow = -1;
    QHash<int, HoverFade *> m_fades;
    QList<QMetaObject::Connection> m_modelConnections;
};

} // namespace qm
