#include "ui/kit/pending_layouts.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace qm {

namespace {

thread_local bool s_presentingAhead = false;

// Innermost first: each layout places its widgets within the room they have, and an
// outer one that gives a widget another size lays that widget out again on the resize.
// Not by delivering the posted requests: doing that from inside a paint request, itself
// a posted event, lets the event loop deliver in this turn what is posted meanwhile.
void activateLayoutsWithin(QWidget *widget)
{
    for (QObject *child : widget->children()) {
        if (child->isWidgetType()) {
            auto *childWidget = static_cast<QWidget *>(child);
            if (!childWidget->isHidden() && !childWidget->isWindow())
                activateLayoutsWithin(childWidget);
        }
    }
    if (QLayout *layout = widget->layout())
        layout->activate();
}

} // namespace

void settleLayouts(QWidget *widget)
{
    if (widget && !s_presentingAhead)
        activateLayoutsWithin(widget);
}

void presentAhead(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return;
    activateLayoutsWithin(widget);
    const QScopedValueRollback presenting(s_presentingAhead, true);
    widget->repaint();
}

} // namespace qm
