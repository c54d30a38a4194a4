/*
 * Presents a task as a button whose two texts are child labels and whose bar, symbol and hover
 * fill are painted by hand. setTask is the one place where the stored task changes: it pushes
 * texts, fonts and colours into the labels and asks for a repaint, and paintEvent then derives the
 * bar and symbol from that task and the current theme. A click only runs the callback given to the
 * constructor, so a new state shows once the owner calls setTask again.
 */
#include "ui/kit/task_row.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/symbol_icon.h"
#include "ui/theme/color_opacity.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// Left to right: the 2.5 bar, 8 of padding, the 12-point symbol, 6 of spacing.
constexpr int kTextLeft = 3 + 8 + 14 + 6;

} // namespace

QString taskPriorityLabel(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::low: return QStringLiteral("Low");
    case TaskPriority::medium: return QStringLiteral("Medium");
    case TaskPriority::high: return QStringLiteral("High");
    }
    // Reached only by a value outside the three enumerators; the detail line would then start with
    // the slash.
    return {};
}

TaskRow::TaskRow(const TaskItem &task, std::function<void()> toggle, QWidget *parent)
    : TaskRow(task, std::move(toggle), ThemeManager::shared(), parent)
{
}

TaskRow::TaskRow(const TaskItem &task, std::function<void()> toggle, const ThemeManager &manager, QWidget *parent)
    : QAbstractButton(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("taskRow"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    auto *column = new QVBoxLayout(this);
    // The left margin of 31 keeps both labels clear of the bar and symbol, which paintEvent draws
    // at fixed positions.
    column->setContentsMargins(kTextLeft, 6, 8, 6);
    column->setSpacing(1);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("taskTitle"));
    // Mouse events pass through the label to the row, so the whole line presses as one button.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("taskDetail"));
    m_detail->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSidebarFont(m_detail, SidebarFontStyle::mono(9, QFont::Medium), manager);
    setSidebarTextColor(m_detail, ThemeColor{ThemeColorRole::text3, 1}, manager);
    column->addWidget(m_title);
    column->addWidget(m_detail);
    connect(this, &QAbstractButton::clicked, this, [toggle = std::move(toggle)] {
        // Calling an empty std::function throws, so a row without a callback ignores the click.
        if (toggle)
            toggle();
    });
    // The bar and symbol colours are read at paint time, so a plain repaint picks up a new theme.
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
    // Comes last because setTask writes to both labels.
    setTask(task);
}

void TaskRow::setTask(const TaskItem &task)
{
    m_task = task;
    setAccessibleName(task.title);
    m_title->setText(task.title);
    setSidebarFont(m_title,
                   SidebarFontStyle::display(11, task.isCompleted ? QFont::Normal : QFont::Medium).struckOut(task.isCompleted),
                   m_manager);
    setSidebarTextColor(m_title, ThemeColor{task.isCompleted ? ThemeColorRole::text3 : ThemeColorRole::text1, 1},
                        m_manager);
    m_detail->setText(taskPriorityLabel(task.priority) + QStringLiteral(" / ") + task.dueLabel);
    update();
}

QColor TaskRow::priorityBarColor() const
{
    const ThemeDefinition &theme = m_manager.current();
    // Completion wins over priority: a finished high task gets the pale green, not red.
    if (m_task.isCompleted)
        return withOpacity(theme.green, 0.4);
    switch (m_task.priority) {
    case TaskPriority::low: return theme.text3;
    case TaskPriority::medium: return theme.yellow;
    case TaskPriority::high: return theme.red;
    }
    return theme.text3;
}

QColor TaskRow::symbolColor() const
{
    return m_task.isCompleted ? m_manager.current().green : m_manager.current().text3;
}

QString TaskRow::symbolName() const
{
    return m_task.isCompleted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}

QSize TaskRow::sizeHint() const
{
    return layout()->sizeHint();
}

void TaskRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity covers what this painter draws; the labels are child widgets and paint
    // themselves at full strength.
    if (isDown())
        painter.setOpacity(0.5);
    if (m_hovering) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_manager.current().surfaceHover);
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(priorityBarColor());
    // In a row 40 high the bar runs from 5 to 35; the radius of half its width gives round ends.
    painter.drawRoundedRect(QRectF(0, 5, 2.5, height() - 10), 1.25, 1.25);
    // In a row 40 high this square starts at (11, 13), and the inset of 1 leaves the symbol 12 by
    // 12.
    const QRectF symbol(3 + 8, (height() - 14) / 2.0, 14, 14);
    SymbolIcon::paint(painter, symbol.adjusted(1, 1, -1, -1), symbolName(), symbolColor());
}

void TaskRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void TaskRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

} // namespace qm
