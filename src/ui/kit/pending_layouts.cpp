#include "ui/kit/pending_layouts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace qm {

namespace {

// Deeper than any window of ours nests its layouts.
constexpr int maximumRounds = 32;

thread_local bool s_presentingAhead = false;

// Counts the layout requests delivered while it watches.
class LayoutRequestCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

// Innermost first: each layout places its widgets within the room they have, and an
// outer one that gives a widget another size lays that widget out again on the resize.
void activateLayoutsWithin(QWidget *widget)
{
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden() && !child->isWindow())
            activateLayoutsWithin(child);
    }
    if (QLayout *layout = widget->layout())
        layout->activate();
}

} // namespace

void settlePendingLayouts()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || s_presentingAhead)
        return;
    LayoutRequestCounter counter;
    application->installEventFilter(&counter);
    // A round delivers only the requests posted before it began; those that it posts
    // itself (a parent's, whose child changed size) wait for the next round.
    for (int round = 0; round < maximumRounds; ++round) {
        counter.count = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (counter.count == 0)
            break;
    }
    application->removeEventFilter(&counter);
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
