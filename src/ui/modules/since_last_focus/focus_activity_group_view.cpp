/*
 * Turns one group of activity into widgets: a title, then rows chosen by the group's kind. The
 * constructor does all the building, once, from the group and time it is given, so a changed group
 * needs a new view. Highlights and commits share one wrapped list, tool calls and processes get
 * plain row widgets, and files get clickable rows whose clicks are sent on as fileClicked. The
 * texts and dots let the mouse through, so a click on them reaches the file row's button beneath.
 */
#include "ui/modules/since_last_focus/focus_activity_group_view.h"

#include "history/since_last_focus_texts.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/wrapped_text_list.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// The dots painted here and the markers of the wrapped lists share these values, which keeps both
// sorts of row aligned.
constexpr double dotSize = 4;
constexpr double dotTopOffset = 4;
constexpr int rowGap = 6;

ThemeColor dotColor(ThemeColorRole tint)
{
    return ThemeColor{tint, 0.8};
}

// The marker of a row: a 4-point dot, `topOffset` below the row's top (none: centred).
class ActivityDot : public QWidget {
public:
    // The manager is kept by reference and must outlive the dot. With an offset of 4 the minimum
    // height is 4 + 4 = 8, enough for the whole dot; without one it is 4.
    ActivityDot(ThemeColor color, std::optional<double> topOffset, const ThemeManager &manager, QWidget *parent)
        : QWidget(parent), m_manager(manager), m_color(color), m_topOffset(topOffset)
    {
        setFixedWidth(int(dotSize));
        setMinimumHeight(int(dotSize + topOffset.value_or(0)));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The colour is resolved while painting, so a theme change needs only a repaint.
        connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color.resolved(m_manager.current()));
        // Centred in a widget 14 high, the top is (14 - 4) / 2 = 5. With an offset the height does
        // not matter, so the dot stays by the first line when the row's text wraps.
        const double top = m_topOffset ? *m_topOffset : (height() - dotSize) / 2;
        painter.drawEllipse(QRectF(0, top, dotSize, dotSize));
    }

private:
    const ThemeManager &m_manager;
    ThemeColor m_color;
    std::optional<double> m_topOffset;
};

QLabel *monoLabel(const QString &text, double size, QFont::Weight weight, ThemeColorRole color,
                  const ThemeManager &manager, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps a name that looks like markup from being drawn as rich text, which QLabel
    // would otherwise detect.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSidebarFont(label, SidebarFontStyle::mono(size, weight), manager);
    setSidebarTextColor(label, ThemeColor{color, 1}, manager);
    return label;
}

// One wrapping text, cut after `lines` when given; clicks go to the row beneath.
WrappedTextList *limitedText(const QString &text, double size, ThemeColorRole color, std::optional<int> lines,
                             const ThemeManager &manager, QWidget *parent)
{
    auto *list = new WrappedTextList({SidebarFontStyle::mono(size), ThemeColor{color, 1}, 0, std::nullopt, lines},
                                     manager, parent);
    list->setAttribute(Qt::WA_TransparentForMouseEvents);
    list->setItems({text});
    return list;
}

} // namespace

// Lays out the dot, the status, and a column with name and delta above the optional old name. Only
// the role of `tint` is used: the dot sets its own 0.8 opacity and the status is drawn in full.
// m_delta and m_from keep their null defaults when there is nothing to show.
FocusFileRow::FocusFileRow(const FocusGitActivity &file, ThemeColor tint, const ThemeManager &manager, QWidget *parent)
    : QAbstractButton(parent), m_file(file)
{
    setObjectName(QStringLiteral("focusFileRow"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    const QString name = SinceLastFocus::displayedFileName(file);
    setAccessibleName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rowGap);
    row->addWidget(new ActivityDot(ThemeColor{tint.role, 0.8}, dotTopOffset, manager, this), 0, Qt::AlignTop);
    QLabel *status = monoLabel(file.status, 8, QFont::Medium, tint.role, manager, this);
    status->setObjectName(QStringLiteral("focusFileStatus"));
    // A fixed width starts the names of all file rows at the same x, whatever the letter: 4 for
    // the dot + 6 + 12 + 6 = 28.
    status->setFixedWidth(12);
    row->addWidget(status, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(rowGap);
    m_name = limitedText(name, 9, ThemeColorRole::text2, std::nullopt, manager, this);
    m_name->setObjectName(QStringLiteral("focusFileName"));
    first->addWidget(m_name, 1, Qt::AlignTop);
    if (const std::optional<QString> delta = file.lineDeltaSummary()) {
        m_delta = monoLabel(*delta, 8, QFont::Normal, ThemeColorRole::text3, manager, this);
        m_delta->setObjectName(QStringLiteral("focusFileDelta"));
        first->addWidget(m_delta, 0, Qt::AlignTop);
    }
    column->addLayout(first);
    if (const std::optional<QString> from = SinceLastFocus::renamedFrom(file)) {
        m_from = limitedText(QStringLiteral("from ") + *from, 8, ThemeColorRole::text3, std::nullopt, manager, this);
        m_from->setObjectName(QStringLiteral("focusFileFrom"));
        column->addWidget(m_from);
    }
    row->addLayout(column, 1);
}

// QAbstractButton leaves paintEvent pure virtual, so the class needs this override even with
// nothing to paint.
void FocusFileRow::paintEvent(QPaintEvent *)
{
    // The dot and the labels draw the row; the button only takes its clicks.
}

// The group is copied, so the caller's may go away afterwards. `now` is not kept: the tool times
// are worked out here and stay as they are.
FocusActivityGroupView::FocusActivityGroupView(const SinceLastFocus::ActivityGroup &group, Date now,
                                               const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_group(group), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("focusActivityGroup"));
    setAccessibleName(group.title);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(3);
    m_title = new QLabel(group.title, this);
    m_title->setObjectName(QStringLiteral("focusActivityGroupTitle"));
    setSidebarFont(m_title, SidebarFontStyle::display(9, QFont::DemiBold), manager);
    setSidebarTextColor(m_title, ThemeColor{group.tint, 1}, manager);
    m_layout->addWidget(m_title);

    using Kind = SinceLastFocus::ActivityGroup::Kind;
    // The kind alone decides which list is read; values in the group's other lists are ignored. An
    // empty list gives no rows, except that the two text kinds still add their list widget.
    switch (group.kind) {
    case Kind::highlights: addTextRows(group.highlights); break;
    case Kind::commits: {
        QStringList summaries;
        for (const FocusCommitActivity &commit : group.commits)
            summaries.append(commit.summary);
        addTextRows(summaries);
        break;
    }
    case Kind::tools:
        for (const FocusToolActivity &tool : group.tools)
            addToolRow(tool, now);
        break;
    case Kind::files:
        for (const FocusGitActivity &file : group.files) {
            auto *row = new FocusFileRow(file, ThemeColor{group.tint, 1}, manager, this);
            // `file` refers into the group passed in; the capture copies it, so a later click
            // still has its data.
            connect(row, &QAbstractButton::clicked, this, [this, file] { emit fileClicked(file); });
            m_layout->addWidget(row);
        }
        break;
    case Kind::processes:
        for (const FocusProcessActivity &process : group.processes)
            addProcessRow(process);
        break;
    }
}

// The title is the layout's first item and is not a row. Three tool calls give 4 - 1 = 3; five
// commits give 2 - 1 = 1, as they share one list.
int FocusActivityGroupView::rowCount() const
{
    return m_layout->count() - 1;
}

void FocusActivityGroupView::addTextRows(const QStringList &values)
{
    auto *list = new WrappedTextList({SidebarFontStyle::mono(9), ThemeColor{ThemeColorRole::text2, 1}, 3,
                                      WrappedTextList::Marker{dotSize, dotColor(m_group.tint), dotTopOffset, rowGap},
                                      std::nullopt},
                                     m_manager, this);
    list->setObjectName(QStringLiteral("focusActivityLines"));
    list->setItems(values);
    m_layout->addWidget(list);
}

void FocusActivityGroupView::addToolRow(const FocusToolActivity &tool, Date now)
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("focusToolRow"));
    row->setAccessibleName(tool.toolName);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(rowGap);
    first->addWidget(new ActivityDot(dotColor(m_group.tint), std::nullopt, m_manager, row));
    QLabel *name = monoLabel(tool.toolName, 9, QFont::Medium, ThemeColorRole::text1, m_manager, row);
    name->setObjectName(QStringLiteral("focusToolName"));
    first->addWidget(name);
    QLabel *time = monoLabel(focusEventTimeText(tool.timestamp, now), 8, QFont::Normal, ThemeColorRole::text3,
                             m_manager, row);
    time->setObjectName(QStringLiteral("focusToolTime"));
    first->addWidget(time);
    first->addStretch(1);
    column->addLayout(first);
    if (!tool.detail.isEmpty()) {
        WrappedTextList *detail = limitedText(tool.detail, 8, ThemeColorRole::text2, 3, m_manager, row);
        detail->setObjectName(QStringLiteral("focusToolDetail"));
        // The indent of 10 is the dot's 4 plus the gap of 6, which puts the detail under the
        // tool's name.
        detail->setContentsMargins(10, 0, 0, 0);
        column->addWidget(detail);
    }
    m_layout->addWidget(row);
}

void FocusActivityGroupView::addProcessRow(const FocusProcessActivity &process)
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("focusProcessRow"));
    row->setAccessibleName(process.processName);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(rowGap);
    line->addWidget(new ActivityDot(dotColor(m_group.tint), dotTopOffset, m_manager, row), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    QLabel *name = monoLabel(process.processName, 9, QFont::Medium, ThemeColorRole::text2, m_manager, row);
    name->setObjectName(QStringLiteral("focusProcessName"));
    column->addWidget(name);
    // Unlike a tool's detail, the command line is added even when empty; the limit of 2 lines
    // keeps a long one from filling the group.
    WrappedTextList *command = limitedText(process.commandLine, 8, ThemeColorRole::text3, 2, m_manager, row);
    command->setObjectName(QStringLiteral("focusProcessCommand"));
    column->addWidget(command);
    line->addLayout(column, 1);
    m_layout->addWidget(row);
}

} // namespace qm
