#pragma once

// SidebarHeaderToolbar: the header's toolbar shelf. The shelf toggle ("ellipsis",
// green while open) opens a cluster of five buttons: the panel mode lock (terminal or
// globe), the theme button (palette with its swatch dot: cycles the theme and shows the
// toast; its context menu picks one of the cycle's themes), global search, the edit
// button ("Edit" / "Done": module reorder mode) and Settings. The cluster reads lock to
// settings on the right edge and the other way round elsewhere, and shows only while
// the shelf is open and the panel is at least 320 wide (always on the bottom edge);
// narrowing the panel hides it without closing the shelf.

#include "ui/sidebar/sidebar_header_layout.h"

#include <QtWidgets/QWidget>
#include <map>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QPushButton;
QT_END_NAMESPACE

namespace qm {

class SidebarRootState;
class SidebarSymbolButton;

class SidebarHeaderToolbar : public QWidget {
    Q_OBJECT
public:
    explicit SidebarHeaderToolbar(SidebarRootState &root, QWidget *parent = nullptr);

    SidebarSymbolButton *shelfToggle() const { return m_shelfToggle; }
    QWidget *cluster() const { return m_cluster; }
    QAbstractButton *button(SidebarToolbarButton button) const { return m_buttons.at(button); }
    // The cluster's buttons from left to right.
    QList<QAbstractButton *> clusterButtons() const;
    // The theme button's context menu, filled with the cycle's themes.
    void fillThemeMenu(QMenu &menu);

private:
    void refresh();

    SidebarRootState &m_root;
    SidebarSymbolButton *m_shelfToggle;
    QWidget *m_cluster;
    QHBoxLayout *m_clusterLayout;
    std::map<SidebarToolbarButton, QAbstractButton *> m_buttons;
};

} // namespace qm
