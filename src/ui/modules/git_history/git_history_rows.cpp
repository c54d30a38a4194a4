/*
 * Draws the card's two kinds of line: each widget turns its data into text runs for a TextRunLine
 * and paints just a hover fill or a rule itself. setLine and setHeader replace the whole content,
 * so a widget can be given another line later. A commit row reports the pointer by signals that
 * carry its index but does not light up by itself: its fill changes when a caller uses setHovered.
 */
#include "ui/modules/git_history/git_history_rows.h"

#include "ui/kit/text_run_line.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// The header's constructor reserves 4 + 1 = 5 pixels below the text with these, and paintEvent
// draws in the same room, so both must use the same values.
constexpr int ruleHeight = 1;
constexpr int headerRuleSpacing = 4;

} // namespace

GitHistoryCommitRow::GitHistoryCommitRow(const ThemeManager &manager, QWidget *parent)
    : QAbstractButton(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("gitHistoryRow"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalInset, verticalInset, horizontalInset, verticalInset);
    m_line = new TextRunLine(manager, this);
    m_line->setAlignment(TextRunLine::Alignment::centre);
    // The text covers the inside of the button; passing mouse events through it leaves presses to
    // the row.
    m_line->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_line);
}

// With showsDate, a line "*", "3/5", "Fix" shows those three in that order; without it, the
// message comes first and the hash follows, cut to 7 characters. An absent part adds no run.
void GitHistoryCommitRow::setLine(qint64 index, const ParsedGitLine &line, bool showsDate)
{
    m_index = index;
    QList<TextRun> runs;
    if (showsDate && !line.graph.isEmpty())
        runs.append(TextRun::natural(line.graph, SidebarFontStyle::mono(10), {ThemeColorRole::text3, 1}));
    if (showsDate && line.shortDate)
        runs.append(TextRun::natural(*line.shortDate, SidebarFontStyle::mono(9), {ThemeColorRole::text3, 1}));
    runs.append(TextRun::cut(line.message, SidebarFontStyle::mono(10), {ThemeColorRole::text1, 0.8}));
    runs.append(TextRun::gap(6));
    if (!showsDate && line.hash)
        runs.append(TextRun::natural(line.hash->left(7), SidebarFontStyle::mono(8.5), {ThemeColorRole::text3, 1}));
    m_line->setRuns(runs);
    // A line that only continues the graph may have no message; its graph then serves as the name.
    setAccessibleName(line.message.isEmpty() ? line.graph : line.message);
}

void GitHistoryCommitRow::setHovered(bool hovered)
{
    // An unchanged state asks for no repaint, so callers may set it on a row repeatedly.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void GitHistoryCommitRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    emit pointerEntered(m_index);
}

void GitHistoryCommitRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // The index is read now: if setLine ran while the pointer was inside, this differs from the
    // one sent on entering.
    emit pointerLeft(m_index);
}

void GitHistoryCommitRow::paintEvent(QPaintEvent *)
{
    // QAbstractButton draws nothing by itself, so a row that is not hovered is just its text line.
    if (!m_hovered)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), hoverCornerRadius, hoverCornerRadius);
    painter.fillPath(path, m_manager.current().surfaceHover);
}

GitHistoryDayHeader::GitHistoryDayHeader(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("gitHistoryDayHeader"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    m_line = new TextRunLine(manager, this);
    m_line->setSpacing(6);
    layout->addWidget(m_line);
    // The rule is painted in the room below the line.
    layout->addSpacing(headerRuleSpacing + ruleHeight);
}

void GitHistoryDayHeader::setHeader(const QString &label, qsizetype count, bool isFirst)
{
    m_line->setRuns({TextRun::natural(label, SidebarFontStyle::display(10, QFont::DemiBold), {ThemeColorRole::text2, 1}),
                     TextRun::gap(),
                     TextRun::natural(gitHistoryCommitCountText(count), SidebarFontStyle::mono(8.5),
                                      {ThemeColorRole::text3, 1})});
    // A later group gets 7 pixels above it to part it from the rows before; the first needs 1.
    layout()->setContentsMargins(8, isFirst ? 1 : 7, 8, 1);
    setAccessibleName(label + QStringLiteral(", ") + gitHistoryCommitCountText(count));
}

void GitHistoryDayHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor rule = m_manager.current().text1;
    // Scaled rather than set, so a text colour that is already translucent gives a fainter rule
    // still.
    rule.setAlphaF(float(rule.alphaF() * 0.06));
    const QRect line = m_line->geometry();
    // QRect's bottom() is the last row inside, hence the + 1: a text line at top 1 with height 12
    // has bottom 12, and the rule lands on 12 + 1 + 4 = 17.
    painter.fillRect(QRect(line.left(), line.bottom() + 1 + headerRuleSpacing, line.width(), ruleHeight), rule);
}

} // namespace qm
