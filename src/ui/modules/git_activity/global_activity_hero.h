#pragma once

// The top of the Git Activity card: the totals panel (Commits and Projects over Lines
// and Focused, two by two, with thin dividers) and the heat strip of when the commits
// happened, both painted on the panel style: a rounded surface with a faint border.

#include "ui/kit/sidebar_fonts.h"
#include "ui/modules/git_activity/git_activity_model.h"

#include <QtWidgets/QWidget>

namespace qm {

class ThemeManager;

class GlobalActivityHeroPanel : public QWidget {
    Q_OBJECT
public:
    explicit GlobalActivityHeroPanel(const ThemeManager &manager, QWidget *parent = nullptr);

    void setCells(const QList<GlobalActivityHeroCell> &cells);
    const QList<GlobalActivityHeroCell> &cells() const { return m_cells; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Fonts {
        QFont label;
        QList<QFont> values;
    };
    Fonts fonts() const;
    double rowHeight(const Fonts &fonts) const;

    const ThemeManager &m_manager;
    QList<GlobalActivityHeroCell> m_cells;
};

class GlobalActivityHeatStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr double barHeight = 14;
    static constexpr double barSpacing = 2.5;

    explicit GlobalActivityHeatStrip(const ThemeManager &manager, QWidget *parent = nullptr);

    void setModel(const GlobalActivityHeatStripModel &model);
    const GlobalActivityHeatStripModel &model() const { return m_model; }
    // The bars' rectangles at the present width.
    QList<QRectF> barRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QFont titleFont() const;
    QFont axisFont() const;

    const ThemeManager &m_manager;
    GlobalActivityHeatStripModel m_model;
};

} // namespace qm
