#pragma once

// SidebarViewTabs: the row of the five view tabs. Each tab is its symbol at 14 points,
// in the primary text colour on a rounded surface fill while selected and in the faint
// colour otherwise; the tabs share the row's width. Compact (below 360 wide, never on
// the bottom edge): 4 apart, padded 10 at the sides, 5 above and 7 below; otherwise 6
// apart and 14, 8 and 10.

#include "ui/sidebar/sidebar_view_mode.h"

#include <QtWidgets/QWidget>
#include <map>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QHBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SidebarRootState;

struct SidebarViewTabsMetrics {
    int spacing;
    int horizontalPadding;
    int topPadding;
    int bottomPadding;

    static SidebarViewTabsMetrics forCompact(bool compact);
    bool operator==(const SidebarViewTabsMetrics &) const = default;
};

class SidebarViewTabs : public QWidget {
    Q_OBJECT
public:
    explicit SidebarViewTabs(SidebarRootState &root, QWidget *parent = nullptr);

    QAbstractButton *tab(SidebarViewMode mode) const { return m_tabs.at(mode); }
    bool isSelected(SidebarViewMode mode) const;
    SidebarViewTabsMetrics metrics() const { return m_metrics; }

private:
    void refresh();

    SidebarRootState &m_root;
    QHBoxLayout *m_layout;
    std::map<SidebarViewMode, QAbstractButton *> m_tabs;
    SidebarViewTabsMetrics m_metrics{};
};

} // namespace qm
