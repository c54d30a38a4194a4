#pragma once

// SidebarHeaderControls: the header's top row, from the right edge's left end: the
// push button, the title-bar drag spacer, the move handle, the toolbar shelf and the
// tuck button; mirrored on the left and bottom edges; no tuck button while floating.
//
// The push button of a docked panel pushes overlapping windows out of its strip once;
// that of a floating panel pushes the nearby windows the way the controller proposes,
// and asks for a fresh proposal when the pointer enters it. Both need the trust to
// move other windows, read whenever the row refreshes: without it they are disabled
// and greyed and say why. The move handle slides a docked panel along its edge or moves
// a floating one; the drag spacer moves a floating panel and is plain room otherwise.

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SidebarHeaderToolbar;
class SidebarMoveHandle;
class SidebarRootState;
class SidebarSymbolButton;

class SidebarHeaderControls : public QWidget {
    Q_OBJECT
public:
    explicit SidebarHeaderControls(SidebarRootState &root, QWidget *parent = nullptr);

    SidebarSymbolButton *pokeButton() const { return m_poke; }
    SidebarSymbolButton *tuckButton() const { return m_tuck; }
    SidebarMoveHandle *moveHandle() const { return m_moveHandle; }
    SidebarMoveHandle *dragSpacer() const { return m_dragSpacer; }
    SidebarHeaderToolbar *toolbar() const { return m_toolbar; }
    // The shown controls from left to right.
    QList<QWidget *> shownControls() const;

private:
    void refresh();
    void arrange();
    void refreshPokeButton(bool floating);
    void poke();

    SidebarRootState &m_root;
    QHBoxLayout *m_layout;
    SidebarSymbolButton *m_poke;
    SidebarMoveHandle *m_dragSpacer;
    SidebarMoveHandle *m_moveHandle;
    SidebarHeaderToolbar *m_toolbar;
    SidebarSymbolButton *m_tuck;
    // The placement the row was last arranged for.
    int m_arrangedPlacement = -1;
};

} // namespace qm
