#include "ui/kit/layout_extent.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

namespace qm {

double layoutExtent(const QBoxLayout &layout, const QWidget *through, int width)
{
    // The layout lies inside its widget's own margins (a scroll area's chrome adds some).
    QMargins margins = layout.contentsMargins();
    if (const QWidget *owner = layout.parentWidget())
        margins += owner->contentsMargins();
    const int inner = width - margins.left() - margins.right();
    double extent = margins.top();
    bool first = true;
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem *item = layout.itemAt(index);
        // A widget counts unless it was hidden: before its window is shown every widget
        // is hidden to Qt's layouts.
        const QWidget *widget = item->widget();
        if (widget ? !widget->isVisibleTo(layout.parentWidget()) : item->isEmpty())
            continue;
        if (!first)
            extent += layout.spacing();
        first = false;
        extent += item->hasHeightForWidth() ? item->heightForWidth(inner) : item->sizeHint().height();
        if (through && item->widget() == through)
            break;
    }
    return extent;
}

} // namespace qm
