#pragma once

// SidebarHeaderFocusView: the header's title row and metadata lines (sidebar_header_model.h
// decides what they say). The title row is the source's symbol and the title; while the
// panel floats, its empty parts move the panel. Under it come the summary or status
// line, the branch line, Codex's resolver line and the path line: a button that switches
// every path line of the panel between the compact and the full path, whose context
// menu copies a pane's full path whatever is shown.

#include "ui/sidebar/sidebar_header_model.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>
#include <map>

QT_BEGIN_NAMESPACE
class QMenu;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;
class SidebarMoveHandle;
class SidebarSymbolView;
class SidebarRootState;
class SingleLineLabel;

// The path line: its label is cut at the head, so the end of the path stays visible.
class SidebarHeaderPathButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarHeaderPathButton(QWidget *parent = nullptr);
    SingleLineLabel *label() const { return m_label; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SingleLineLabel *m_label;
};

class SidebarHeaderFocusView : public QWidget {
    Q_OBJECT
public:
    SidebarHeaderFocusView(SidebarRootState &root, DesktopActions &desktop, QWidget *parent = nullptr);

    const SidebarHeaderContent &content() const { return m_content; }
    QWidget *titleRow() const { return m_titleRow; }
    SidebarSymbolView *titleIcon() const { return m_icon; }
    SingleLineLabel *title() const { return m_title; }
    SidebarMoveHandle *titleRowDragBackground() const { return m_dragBackground; }
    SingleLineLabel *line(SidebarHeaderLine::Kind kind) const { return m_lines.at(kind); }
    SidebarHeaderPathButton *pathButton() const { return m_path; }
    // The path button's context menu: "Copy Full Path" for a pane, else nothing.
    void fillPathMenu(QMenu &menu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void refreshTitle();
    void refreshLines();
    void refreshPath();
    void restyleLines();

    SidebarRootState &m_root;
    DesktopActions &m_desktop;
    SidebarHeaderContent m_content;
    bool m_hasContent = false;
    QWidget *m_titleRow;
    SidebarSymbolView *m_icon;
    SingleLineLabel *m_title;
    SidebarMoveHandle *m_dragBackground;
    std::map<SidebarHeaderLine::Kind, SingleLineLabel *> m_lines;
    SidebarHeaderPathButton *m_path;
    double m_lineSize = 0;
};

} // namespace qm
