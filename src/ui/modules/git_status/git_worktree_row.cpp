/*
 * Builds one worktree row from ordinary child widgets, once, in its constructor. An upper line
 * holds the dot, name and head on the left and the state runs on the right; the path sits below.
 * There is no setter, so a changed worktree needs a new row. Theme changes reach the children
 * through the theme manager, and a right click leaves the row as a signal carrying the global
 * position.
 */
#include "ui/modules/git_status/git_worktree_row.h"

#include "ui/kit/colored_text_line.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

constexpr double dotSize = 5;
// The path sits under the name, past the current worktree's dot.
constexpr int currentPathInset = 9;

class WorktreeDot : public QWidget {
public:
    WorktreeDot(const ThemeManager &manager, QWidget *parent) : QWidget(parent), m_manager(manager)
    {
        setFixedSize(int(dotSize), int(dotSize));
        // The colour is read from the manager at paint time, so a repaint is all a theme change
        // needs. The empty qOverload picks the update() without arguments.
        connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_manager.current().green);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    const ThemeManager &m_manager;
};

SingleLineLabel *label(const QString &text, const SidebarFontStyle &font, ThemeColor color, const ThemeManager &manager,
                       QWidget *parent)
{
    auto *label = new SingleLineLabel(text, parent);
    setSidebarFont(label, font, manager);
    setSidebarTextColor(label, color, manager);
    return label;
}

} // namespace

GitWorktreeRow::GitWorktreeRow(const GitWorktreeRowModel &row, const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_row(row)
{
    setObjectName(QStringLiteral("gitWorktreeRow"));
    const GitWorktreeEntry &worktree = row.entry;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);

    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    auto *lead = new QHBoxLayout;
    lead->setSpacing(4);
    if (worktree.isCurrent)
        lead->addWidget(new WorktreeDot(manager, this), 0, Qt::AlignVCenter);
    // A worktree that git could not read keeps its name, in the dimmer text colour.
    m_name = label(row.name, SidebarFontStyle::display(11),
                   ThemeColor{worktree.isAvailable ? ThemeColorRole::text1 : ThemeColorRole::text3, 1}, manager, this);
    m_name->setObjectName(QStringLiteral("worktreeName"));
    lead->addWidget(m_name);
    // Without a head no label is created, so the layout leaves no empty slot or extra spacing
    // after the name.
    if (worktree.headShort) {
        auto *head = label(*worktree.headShort, SidebarFontStyle::mono(10, QFont::Medium), ThemeColor{ThemeColorRole::text3, 1},
                           manager, this);
        head->setObjectName(QStringLiteral("worktreeHead"));
        lead->addWidget(head);
    }
    // The head follows the name; the gap opens after it.
    lead->addStretch(1);
    // The stretch factor gives the left part all spare width, which pushes the state to the
    // trailing edge.
    line->addLayout(lead, 1);
    // Counts in the metadata font; an error in the display font.
    const SidebarFontStyle trailingFont = worktree.isAvailable ? SidebarFontStyle::mono(9, QFont::Medium)
                                                              : SidebarFontStyle::display(10);
    m_trailing = new ColoredTextLine(trailingFont, 8, manager, this);
    m_trailing->setObjectName(QStringLiteral("worktreeState"));
    QList<ColoredTextLine::Run> runs;
    // Text and colours were already decided in the model; the row only passes them on, in order.
    for (const GitWorktreeRowModel::Part &part : row.trailing)
        runs.append({part.text, part.color});
    m_trailing->setRuns(runs);
    line->addWidget(m_trailing, 0, Qt::AlignVCenter);
    column->addLayout(line);

    m_path = label(worktree.pathTail(), SidebarFontStyle::display(10), ThemeColor{ThemeColorRole::text3, 1}, manager, this);
    m_path->setObjectName(QStringLiteral("worktreePath"));
    // The inset of 9 is the dot's 5 plus the 4 of spacing after it, so the path starts exactly
    // under the name. Without a dot the name starts at 0, and so does the path.
    m_path->setContentsMargins(worktree.isCurrent ? currentPathInset : 0, 0, 0, 0);
    column->addWidget(m_path);

    // The path tail tells apart worktrees that share a name, such as two detached ones.
    setAccessibleName(row.name + QStringLiteral(", ") + worktree.pathTail());
}

void GitWorktreeRow::contextMenuEvent(QContextMenuEvent *event)
{
    // An ignored context menu event would travel on to the parent widgets and could open the
    // card's menu as well as this row's.
    event->accept();
    emit menuRequested(event->globalPos());
}

} // namespace qm
