#include "ui/panel/sidebar_hosting_view.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

void refuseFocus(QObject *object)
{
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        button->setFocusPolicy(Qt::NoFocus);
}

} // namespace

SidebarHostingView::SidebarHostingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarHostingView"));
    setAccessibleName(QStringLiteral("Sidebar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void SidebarHostingView::setRootView(QWidget *root)
{
    delete m_root;
    m_root = root;
    if (!root)
        return;
    layout()->addWidget(root);
    watchTree(root);
}

// Every widget below reports its new children; a button is told again when it is
// polished, which happens after its creator set it up, just before it first shows.
void SidebarHostingView::watchTree(QObject *object)
{
    object->installEventFilter(this);
    refuseFocus(object);
    for (QObject *child : object->children()) {
        if (child->isWidgetType())
            watchTree(child);
    }
}

bool SidebarHostingView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watchTree(child);
    } else if (event->type() == QEvent::Polish) {
        refuseFocus(watched);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
