#pragma once

// SidebarPopover: a popover beside something in the panel: a frameless Qt::Popup that
// holds a content widget on a rounded fill with an arrow pointing at its anchor. It
// opens beside the anchor's leading edge, or beside its trailing edge when the screen
// has no room there, vertically centred on the anchor and kept on the screen. A click
// outside hides it (Qt's popup behaviour); `dismissed` then tells the owner, while a
// hide the owner asks for announces nothing.

#include <QtCore/QRect>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QPainterPath;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

struct PopoverPlacement {
    enum class ArrowEdge { trailing, leading };
    // The window's frame, arrow included.
    QRect frame;
    // The popover's edge the arrow stands on: trailing when it opens before the anchor.
    ArrowEdge arrowEdge = ArrowEdge::trailing;
    // The arrow tip's height within the frame.
    int arrowY = 0;
    bool operator==(const PopoverPlacement &) const = default;
};
// Where a popover of `size` (arrow excluded) goes beside `anchor` on `screen` (global
// coordinates).
PopoverPlacement popoverPlacement(const QRect &anchor, const QSize &size, const QRect &screen, int arrowLength);

class SidebarPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int arrowLength = 8;
    static constexpr int arrowHalfWidth = 9;
    static constexpr double cornerRadius = 10;

    explicit SidebarPopover(const ThemeManager &manager, QWidget *parent = nullptr);

    // Takes `content` over, replacing the one before.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    // Shows the popover beside `anchor` (its global rectangle), or moves it there.
    void present(const QRect &anchor);
    // Hides it without announcing a dismissal.
    void withdraw();
    const PopoverPlacement &placement() const { return m_placement; }

signals:
    // Hidden by a click outside it (or Escape).
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPainterPath shape() const;
    QSize contentSize() const;
    void place();

    const ThemeManager &m_manager;
    QWidget *m_content = nullptr;
    QRect m_anchor;
    PopoverPlacement m_placement;
    bool m_withdrawing = false;
};

} // namespace qm
