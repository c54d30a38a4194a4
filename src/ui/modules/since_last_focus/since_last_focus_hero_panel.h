#pragma once

// The Since Last Focus hero panel: five counts in two rows, "Tools", "Commits" and the
// lines cell over "Files" and "Proc", split by thin dividers on a rounded surface. Each
// cell is a button that reports its kind; the card opens that kind's popover.

#include "ui/modules/since_last_focus/since_last_focus_hero_cell.h"
#include "ui/modules/since_last_focus/since_last_focus_model.h"

#include "ui/kit/hero_panel_style.h"

namespace qm {

class ThemeManager;

class SinceLastFocusHeroPanel : public HeroPanel {
    Q_OBJECT
public:
    explicit SinceLastFocusHeroPanel(const ThemeManager &manager, QWidget *parent = nullptr);

    void setSummary(const SinceLastFocusSummary &summary, const SinceLastFocus::LineSums &lines);
    // The five cells: Tools, Commits, Lines, Files, Proc.
    const QList<SinceLastFocusHeroCell *> &cells() const { return m_cells; }
    SinceLastFocusHeroCell *cell(SinceLastFocusPopoverKind kind) const;

signals:
    void cellClicked(qm::SinceLastFocusPopoverKind kind);

private:
    SinceLastFocusHeroCell *addCell(SinceLastFocusPopoverKind kind, const QString &title, double valueSize);

    const ThemeManager &m_theme;
    QList<SinceLastFocusHeroCell *> m_cells;
};

} // namespace qm
