/*
 * Turns a press and a move on one bar into a Qt drag, and drag events on the other bars into
 * reorders. The bars work together through the root state's draggingModule: beginDrag() sets it,
 * dropEntered() reads it to learn which module to move, painting tints the bar it names, and the
 * end of the drag clears it. The text in the drag only makes the drop valid; it is not read back
 * to find the module.
 */
#include "ui/sidebar/module_grip_bar.h"

#include "store/sidebar_store.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/color_opacity.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace qm {

bool ModuleReorderDelegate::validateDrop(const QMimeData *data)
{
    return data && data->hasText();
}

void ModuleReorderDelegate::dropEntered() const
{
    // The bar under the pointer when the drag starts can get an enter event for its own module;
    // comparing with the target keeps that from asking for a move onto itself.
    const std::optional<SidebarModuleID> dragging = root.values().draggingModule;
    if (dragging && *dragging != target)
        root.store().moveModule(*dragging, target);
}

bool ModuleReorderDelegate::performDrop() const
{
    // Cleared while exec() in beginDrag() is still running, so the check after exec() then finds
    // nothing left to clear.
    root.set<SidebarRootField::DraggingModule>(std::nullopt);
    return true;
}

ModuleGripBar::ModuleGripBar(SidebarRootState &root, SidebarModuleID module, QWidget *parent)
    : QWidget(parent), m_root(root), m_module(module)
{
    setObjectName(QStringLiteral("moduleGripBar"));
    setAccessibleName(QStringLiteral("Drag to reorder ") + title(module));
    setAcceptDrops(true);
    setCursor(Qt::OpenHandCursor);
    auto *observation = new ViewObservation(this, [this] { update(); });
    observation->fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::DraggingModule})
        .theme(root.theme());
}

void ModuleGripBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeDefinition &theme = m_root.theme().current();
    // An empty optional equals no module, so without a drag every bar gets the neutral tint.
    const bool dragged = m_root.values().draggingModule == m_module;
    painter.setPen(Qt::NoPen);
    painter.setBrush(dragged ? withOpacity(theme.green, 0.12) : withOpacity(theme.text1, 0.035));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);

    // Two capsules of 10 × 2.5, 5 apart.
    painter.setBrush(withOpacity(theme.text3, 0.85));
    const QPointF centre = QRectF(rect()).center();
    // The pair spans 25, centred: in a bar 100 wide the first capsule starts at 37.5 and the
    // second, shifted by 10 + 5, at 52.5, ending at 62.5.
    const double width = 10 + 5 + 10;
    const QRectF first(centre.x() - width / 2, centre.y() - 1.25, 10, 2.5);
    painter.drawRoundedRect(first, 1.25, 1.25);
    painter.drawRoundedRect(first.translated(15, 0), 1.25, 1.25);
}

void ModuleGripBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPosition = event->position().toPoint();
    }
}

void ModuleGripBar::mouseMoveEvent(QMouseEvent *event)
{
    // A release does not reset m_pressed, so the held button is tested as well: moving with the
    // right button after a plain left click starts no drag.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // Reset before the drag, since exec() runs its own event loop and the release that ends it may
    // not arrive here.
    m_pressed = false;
    beginDrag();
}

void ModuleGripBar::beginDrag()
{
    // Has to be set before exec(), because the other bars' enter events arrive during that call
    // and look it up.
    m_root.set<SidebarRootField::DraggingModule>(m_module);
    auto *drag = new QDrag(this);
    auto *payload = new QMimeData;
    payload->setText(rawValue(m_module));
    drag->setMimeData(payload);
    drag->setPixmap(grab());
    // Keeps the dragged picture under the pointer at the point that was grabbed.
    drag->setHotSpot(m_pressPosition);
    drag->exec(Qt::MoveAction);
    // A drag that ends outside every bar leaves no card lifted.
    if (m_root.values().draggingModule == m_module)
        m_root.set<SidebarRootField::DraggingModule>(std::nullopt);
}

void ModuleGripBar::dragEnterEvent(QDragEnterEvent *event)
{
    // An enter event left unaccepted tells Qt that this bar is no target for the drag.
    if (!ModuleReorderDelegate::validateDrop(event->mimeData()))
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    ModuleReorderDelegate{m_module, m_root}.dropEntered();
}

void ModuleGripBar::dragMoveEvent(QDragMoveEvent *event)
{
    if (!ModuleReorderDelegate::validateDrop(event->mimeData()))
        return;
    event->setDropAction(Qt::MoveAction);
    // Moves within the bar only keep it a valid target; the order changes on entering, so it is
    // not recomputed for each pointer step.
    event->accept();
}

void ModuleGripBar::dropEvent(QDropEvent *event)
{
    event->setDropAction(Qt::MoveAction);
    event->setAccepted(ModuleReorderDelegate{m_module, m_root}.performDrop());
}

} // namespace qm
