#pragma once

// SidebarHeader: the block at the top of every panel (at the head of the header column
// on the bottom edge): the row of panel controls, the title row naming what has the
// focus, its metadata lines and, in reorder mode, the panel's text-size pair at the
// trailing end. Rows are 4 apart; absent rows take no room. Padded 16 at the sides, 14
// above and 10 below, or 12, 10 and 8 on a side panel narrower than 360.

#include "ui/sidebar/sidebar_header_layout.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;
class SidebarFontSizeControls;
class SidebarHeaderControls;
class SidebarHeaderFocusView;
class SidebarRootState;

class SidebarHeader : public QWidget {
    Q_OBJECT
public:
    // `desktop` copies the pane's path; the desktop's own actions when null.
    explicit SidebarHeader(SidebarRootState &root, DesktopActions *desktop = nullptr, QWidget *parent = nullptr);

    SidebarHeaderControls *controls() const { return m_controls; }
    SidebarHeaderFocusView *focusView() const { return m_focus; }
    QWidget *fontSizeRow() const { return m_fontSizeRow; }
    SidebarFontSizeControls *fontSizeControls() const { return m_fontSizeControls; }
    SidebarHeaderMetrics metrics() const { return m_metrics; }

private:
    void refresh();

    SidebarRootState &m_root;
    QVBoxLayout *m_layout;
    SidebarHeaderControls *m_controls;
    SidebarHeaderFocusView *m_focus;
    QWidget *m_fontSizeRow;
    SidebarFontSizeControls *m_fontSizeControls;
    SidebarHeaderMetrics m_metrics;
};

} // namespace qm
