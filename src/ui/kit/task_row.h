#pragma once

// TaskRow: one task as a pressable line: a thin priority bar (pale green when done,
// else faint, yellow or red by priority), the check symbol, the title (struck through
// and faint when done) over "<Priority> / <due label>". A click calls `toggle`; the
// row never changes the task itself. The row shows the hover fill under the pointer.

#include "models/sidebar_dashboard_models.h"

#include <QtWidgets/QAbstractButton>
#include <functional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// "Low", "Medium", "High".
QString taskPriorityLabel(TaskPriority priority);

class TaskRow : public QAbstractButton {
    Q_OBJECT
public:
    TaskRow(const TaskItem &task, std::function<void()> toggle, QWidget *parent = nullptr);
    TaskRow(const TaskItem &task, std::function<void()> toggle, const ThemeManager &manager,
            QWidget *parent = nullptr);

    void setTask(const TaskItem &task);
    const TaskItem &task() const { return m_task; }
    bool isHovering() const { return m_hovering; }
    QColor priorityBarColor() const;
    QColor symbolColor() const;
    QString symbolName() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    const ThemeManager &m_manager;
    TaskItem m_task;
    QLabel *m_title;
    QLabel *m_detail;
    bool m_hovering = false;
};

} // namespace qm
