#pragma once

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtWidgets/QLayout>

namespace qm {

// Where a wrapping layout puts children of the given sizes: left to right from the
// leading edge, a new row when the next child would pass `width` (unless it is the
// first of its row: an over-wide child stands alone and sticks out), rows and
// neighbours `spacing` apart, children of a row sharing their top edge. `width` may be
// infinite (an open width: one row). `frames` start at (0, 0); `size` is the widest row
// by the height of all rows.
struct FlowRows {
    QList<QRectF> frames;
    QSizeF size;
};
FlowRows flowRows(const QList<QSizeF> &sizes, double width, double spacing);

// A layout of children at their size hints, wrapped into rows by flowRows. Its height
// depends on its width.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(double spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    double flowSpacing() const { return m_spacing; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSizeF> itemSizes() const;
    FlowRows rows(double width) const;

    QList<QLayoutItem *> m_items;
    double m_spacing;
};

} // namespace qm
