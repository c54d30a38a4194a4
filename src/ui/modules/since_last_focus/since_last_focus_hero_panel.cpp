/*
 * Lays out five count cells in two rows with thin dividers and fills them from a summary. The
 * constructor creates the cells through addCell, which also records them and forwards their clicks
 * as one signal carrying the kind. setSummary later finds the cells by that kind, so it relies on
 * the set made in the constructor.
 */
#include "ui/modules/since_last_focus/since_last_focus_hero_panel.h"

#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// A 1-wide line of the primary text colour at 6 %, 8 short of each end.
class HeroDivider : public QWidget {
public:
    HeroDivider(bool vertical, const ThemeManager &manager, QWidget *parent)
        : QWidget(parent), m_manager(manager), m_vertical(vertical)
    {
        // Only the thickness is fixed; the layout stretches the line along the other direction.
        if (vertical)
            setFixedWidth(1);
        else
            setFixedHeight(1);
        connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor color = m_manager.current().text1;
        // Scales the theme colour's own alpha instead of replacing it: an opaque colour ends at
        // 0.06, a half-transparent one at 0.03.
        color.setAlphaF(color.alphaF() * 0.06f);
        // A vertical divider 50 high is painted from 8 to 42.
        const QRectF line = m_vertical ? QRectF(0, inset, 1, height() - 2 * inset)
                                       : QRectF(inset, 0, width() - 2 * inset, 1);
        painter.fillRect(line, color);
    }

private:
    static constexpr double inset = 8;
    const ThemeManager &m_manager;
    bool m_vertical;
};

QList<SinceLastFocusHeroCell::Run> countRuns(qint64 value)
{
    return {{QString::number(value), SinceLastFocus::countColor(value)}};
}

} // namespace

SinceLastFocusHeroPanel::SinceLastFocusHeroPanel(const ThemeManager &manager, QWidget *parent)
    : HeroPanel(manager, parent), m_theme(manager)
{
    setObjectName(QStringLiteral("sinceLastFocusHeroPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    using Kind = SinceLastFocusPopoverKind;

    auto *first = new QHBoxLayout;
    first->setSpacing(0);
    // Equal stretch shares the row among its cells, and the dividers keep their width of 1. In a
    // panel 302 wide the first row has 300 for three cells, the second 301 for two, so the
    // dividers of the two rows do not line up.
    first->addWidget(addCell(Kind::tools, QStringLiteral("Tools"), 19), 1);
    first->addWidget(new HeroDivider(true, manager, this));
    first->addWidget(addCell(Kind::commits, QStringLiteral("Commits"), 19), 1);
    first->addWidget(new HeroDivider(true, manager, this));
    first->addWidget(addCell(Kind::lines, QStringLiteral("Lines"), 13.5), 1);
    column->addLayout(first);
    column->addWidget(new HeroDivider(false, manager, this));
    auto *second = new QHBoxLayout;
    second->setSpacing(0);
    second->addWidget(addCell(Kind::git, QStringLiteral("Files"), 19), 1);
    second->addWidget(new HeroDivider(true, manager, this));
    second->addWidget(addCell(Kind::processes, QStringLiteral("Proc"), 19), 1);
    column->addLayout(second);
}

SinceLastFocusHeroCell *SinceLastFocusHeroPanel::addCell(SinceLastFocusPopoverKind kind, const QString &title,
                                                         double valueSize)
{
    auto *cell = new SinceLastFocusHeroCell(kind, title, valueSize, m_theme, this);
    // Replaces the name the cell gave itself, so that each of the five can be told apart by its
    // kind.
    cell->setObjectName(QStringLiteral("sinceLastFocusHeroCell.") + rawValue(kind));
    connect(cell, &QAbstractButton::clicked, this, [this, kind] { emit cellClicked(kind); });
    // The list follows the order of creation, which is the reading order that cells() promises.
    m_cells.append(cell);
    return cell;
}

// Returns null for a kind that has no cell. setSummary uses the result unchecked, so a kind added
// to the row counts also needs an addCell call in the constructor.
SinceLastFocusHeroCell *SinceLastFocusHeroPanel::cell(SinceLastFocusPopoverKind kind) const
{
    for (SinceLastFocusHeroCell *cell : m_cells) {
        if (cell->kind() == kind)
            return cell;
    }
    return nullptr;
}

void SinceLastFocusHeroPanel::setSummary(const SinceLastFocusSummary &summary, const SinceLastFocus::LineSums &lines)
{
    for (const SinceLastFocus::HeroCell &count :
         SinceLastFocus::heroFirstRowCounts(summary) + SinceLastFocus::heroSecondRowCounts(summary))
        cell(count.kind)->setValue(countRuns(count.value));
    // The lines cell is set apart because it has three runs with their own colours. With 12
    // additions and 3 deletions it reads "+12/-3", the last part in red; with no deletions that
    // part is "-0" in the dimmer text colour. The minus is added here, so deletions come in as a
    // positive count.
    cell(SinceLastFocusPopoverKind::lines)
        ->setValue({{QStringLiteral("+") + QString::number(lines.additions), SinceLastFocus::countColor(lines.additions)},
                    {QStringLiteral("/"), ThemeColorRole::text3},
                    {QStringLiteral("-") + QString::number(lines.deletions),
                     lines.deletions >= 1 ? ThemeColorRole::red : ThemeColorRole::text3}});
}

} // namespace qm
