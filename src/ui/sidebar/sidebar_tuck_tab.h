#pragma once

// SidebarTuckTab: all a tucked panel shows. On a side edge the panel is a strip 34 wide
// and the tab a 132-high piece of it, rounded towards the screen's interior, with a
// chevron pointing out, a grip and up-and-down arrows; its place along the strip is the
// controller's tab fraction. On the bottom edge the tab is the whole strip, rounded at
// the top, with an up chevron, a grip and "Quillmarsh". A click anywhere on the strip
// untucks the panel; a vertical drag (2 points or more) moves a side tab along its edge.
//
// The tab is filled with the regular material under the native liquid-glass themes,
// the ultra-thin one under the other glass themes, and the theme's background
// otherwise.

#include "models/sidebar_edge.h"

#include <QtWidgets/QAbstractButton>
#include <optional>

namespace qm {

struct ThemeDefinition;
class SidebarRootState;

enum class SidebarTuckTabFill { regularMaterial, ultraThinMaterial, background };
SidebarTuckTabFill sidebarTuckTabFill(const ThemeDefinition &theme);

class SidebarTuckTab : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarTuckTab(SidebarRootState &root, QWidget *parent = nullptr);

    // Where the tab is drawn inside the strip.
    QRectF tabRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }

private:
    void paintSideContent(QPainter &painter, const QRectF &tab);
    void paintBottomContent(QPainter &painter, const QRectF &tab);

    SidebarRootState &m_root;
    std::optional<QPointF> m_pressPosition;
    bool m_dragging = false;
};

} // namespace qm
