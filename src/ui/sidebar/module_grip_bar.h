#pragma once

// ModuleGripBar: the bar over a card's top in reorder mode. It is both the drag handle
// and the drop target of drag-to-reorder: a drag started on it carries the module's raw
// value as plain text and marks the module as the one dragged; a drag entering the bar
// of another card moves the dragged module before that card at once, so the list
// follows the pointer; the drop only ends the drag. Text dropped from elsewhere while
// no module is dragged is accepted and changes nothing.

#include "models/sidebar_module_id.h"

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QMimeData;
QT_END_NAMESPACE

namespace qm {

class SidebarRootState;

// The drop protocol of one card's bar.
struct ModuleReorderDelegate {
    SidebarModuleID target;
    SidebarRootState &root;

    // A drop that carries text is valid.
    static bool validateDrop(const QMimeData *data);
    // Moves the dragged module (when there is one and it is not the target) before the
    // target.
    void dropEntered() const;
    // Ends the drag; the order was set while entering.
    bool performDrop() const;
};

class ModuleGripBar : public QWidget {
    Q_OBJECT
public:
    ModuleGripBar(SidebarRootState &root, SidebarModuleID module, QWidget *parent = nullptr);

    SidebarModuleID module() const { return m_module; }
    // The drag of this bar's module starts: what a press and a move start.
    void beginDrag();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    SidebarRootState &m_root;
    const SidebarModuleID m_module;
    QPoint m_pressPosition;
    bool m_pressed = false;
};

} // namespace qm
