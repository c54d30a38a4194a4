/*
 * Shows the tasks as toggling rows above a line for adding one, with the store as the single
 * source of both. Typing writes the pending title to the store, rows and the add line call the
 * store, and refresh() then brings the widgets back in line with it. The keyboard focus is shared
 * through the root state's TaskFieldFocused: the event filter writes it from the field, and
 * refresh() gives the field the focus when it is set. The card's subtitle has an observation of
 * its own, outside the body.
 */
#include "ui/modules/project/tasks_module.h"

#include "store/dashboard_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/input_field_frame.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/task_row.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/widget_row_pool.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

// "Add": green text on a rounded green wash.
class AddTaskButton : public QPushButton {
public:
    AddTaskButton(const ThemeManager &manager, QWidget *parent) : QPushButton(QStringLiteral("Add"), parent), m_manager(manager)
    {
        setObjectName(QStringLiteral("addTaskButton"));
        setAccessibleName(QStringLiteral("Add"));
        // A click leaves the keyboard focus where it is, so pressing "Add" does not take it from
        // the field.
        setFocusPolicy(Qt::NoFocus);
        setSidebarFont(this, SidebarFontStyle::display(10, QFont::DemiBold), manager);
        connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // The text is centred, so the extra 16 and 8 become 8 at each side and 4 above and below:
        // text 21.2 by 12 gives 38 by 20.
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 16, int(std::ceil(metrics.height())) + 8);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Comes before the wash and the text so that a press dims both.
        if (isDown())
            painter.setOpacity(0.5);
        QColor wash = m_manager.current().green;
        // Scales the colour's own alpha instead of replacing it: an opaque green ends at 0.1, a
        // half transparent one at 0.05.
        wash.setAlphaF(float(wash.alphaF() * 0.1));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, wash);
        painter.setFont(font());
        painter.setPen(m_manager.current().green);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
    }

private:
    const ThemeManager &m_manager;
};

class TasksBody : public QWidget {
public:
    explicit TasksBody(SidebarRootState &root) : m_root(root)
    {
        setObjectName(QStringLiteral("tasksBody"));
        const ThemeManager &theme = root.theme();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        auto *rows = new QWidget(this);
        rows->setObjectName(QStringLiteral("taskRows"));
        auto *rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(4);
        // The pool is created here because its callbacks need the rows' container and layout,
        // which exist only from this point.
        m_rows.emplace(
            [this, rows](qsizetype index) {
                // Rows are reused for other tasks: a row toggles the task it shows now.
                return new TaskRow(TaskItem{}, [this, index] {
                    // The captured index is the row's place in the pool. The id is looked up at
                    // the moment of the toggle: if the row was made for task A and now shows B, B
                    // is toggled.
                    m_root.store().toggleTask(m_rows->shown().at(index)->task().id);
                }, m_root.theme(), rows);
            },
            [rowsLayout](TaskRow *row, qsizetype) { rowsLayout->addWidget(row); });
        layout->addWidget(rows);

        auto *addLine = new QWidget(this);
        addLine->setObjectName(QStringLiteral("addTaskLine"));
        auto *addLayout = new QHBoxLayout(addLine);
        addLayout->setContentsMargins(0, 0, 0, 0);
        addLayout->setSpacing(6);
        m_field = new QLineEdit;
        m_field->setObjectName(QStringLiteral("addTaskField"));
        m_field->setAccessibleName(QStringLiteral("Add a task"));
        m_field->setPlaceholderText(QStringLiteral("Add a task"));
        m_field->setTextMargins(0, 0, 0, 0);
        setSidebarFont(m_field, SidebarFontStyle::display(11), theme);
        setSidebarTextColor(m_field, ThemeColor{ThemeColorRole::text1, 1}, theme);
        // QLineEdit has no signal for gaining focus, so eventFilter() watches its focus events.
        m_field->installEventFilter(this);
        addLayout->addWidget(new InputFieldFrame(m_field, QMargins(8, 5, 8, 5), theme, addLine), 1);
        auto *add = new AddTaskButton(theme, addLine);
        addLayout->addWidget(add, 0, Qt::AlignVCenter);
        layout->addWidget(addLine);

        SidebarStore &store = root.store();
        // textEdited reports only the user's typing, unlike textChanged. The setText() in
        // refresh() therefore does not write the store's own value back to it.
        connect(m_field, &QLineEdit::textEdited, this,
                [&store](const QString &text) { store.set<SidebarStoreField::PendingTaskTitle>(text); });
        connect(m_field, &QLineEdit::returnPressed, this, [this] { addTask(); });
        connect(add, &QPushButton::clicked, this, [this] { addTask(); });

        auto *observation = new ViewObservation(this, [this] { refresh(); });
        // The focus flag is observed too, so code elsewhere can bring the keyboard to the field
        // just by setting it.
        observation->store(store, {SidebarStoreField::Tasks, SidebarStoreField::PendingTaskTitle})
            .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::TaskFieldFocused});
        observation->refreshNow();
    }

protected:
    // Qt also sends FocusOut when the window is deactivated or a popup opens, so the flag drops
    // then as well.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The panel's flag follows the field's focus.
        if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            m_root.set<SidebarRootField::TaskFieldFocused>(event->type() == QEvent::FocusIn);
        // The base returns false, which lets the field handle its focus event as usual.
        return QWidget::eventFilter(watched, event);
    }

private:
    void addTask()
    {
        // The field's text is not passed on: textEdited has already put it into the store's
        // pending title. The field changes only when refresh() sees a different title there.
        m_root.store().addTaskFromPendingTitle();
        // After a click on "Add" the field may be without focus; the flag records that it should
        // have it, and the next line gives it at once.
        m_root.set<SidebarRootField::TaskFieldFocused>(true);
        m_field->setFocus(Qt::OtherFocusReason);
    }

    void refresh()
    {
        const DashboardState &dashboard = m_root.store().dashboard();
        const QList<TaskRow *> &rows = m_rows->resize(dashboard.tasks.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Rows whose task is unchanged are left alone, so toggling one task among many need
            // not update the others.
            if (rows[i]->task() != dashboard.tasks[i])
                rows[i]->setTask(dashboard.tasks[i]);
        }
        // setText() moves the cursor to the end and clears the undo history. When "x" is typed
        // inside "ab", the store already holds "axb" like the field, and the comparison keeps the
        // cursor in place.
        if (m_field->text() != dashboard.pendingTaskTitle)
            m_field->setText(dashboard.pendingTaskTitle);
        // Works in one direction only: a set flag fetches the focus, a cleared one does not take
        // it away.
        if (m_root.values().taskFieldFocused && !m_field->hasFocus())
            m_field->setFocus(Qt::OtherFocusReason);
    }

    SidebarRootState &m_root;
    std::optional<WidgetRowPool<TaskRow>> m_rows;
    QLineEdit *m_field;
};

} // namespace

TasksModuleView::TasksModuleView(const SidebarModuleContext &context) : SidebarModuleView(context)
{
    // Made with the view and not in the body, so the subtitle follows the tasks whether or not
    // buildBody() has run.
    auto *observation = new ViewObservation(this, [this] { card().setSubtitle(store().completionText()); });
    observation->store(store(), {SidebarStoreField::Tasks});
    observation->refreshNow();
}

QWidget *TasksModuleView::buildBody()
{
    // The body is not wrapped in a resizable area, so no height key is passed.
    return new TasksBody(root());
}

} // namespace qm
