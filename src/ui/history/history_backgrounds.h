#pragma once

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;
struct ThemeDefinition;

// The History window's backgrounds, drawn from the theme in force. Border lines are
// 0.5 px inside the shape's edge; nothing casts a shadow.
namespace HistoryBackgrounds {

// The window canvas (#11151B dark, #F2F4F7 light) under the theme's surface at
// `surfaceOpacity`: behind a whole column.
void paintPane(QPainter &painter, const QRectF &rect, double surfaceOpacity, const ThemeDefinition &theme);
// The theme's card fill in a rounded rectangle, with a faint border.
void paintCard(QPainter &painter, const QRectF &rect, double cornerRadius, const ThemeManager &manager);
// A capsule of `tint` at 12 %, bordered at 18 %.
void paintTintedPill(QPainter &painter, const QRectF &rect, const QColor &tint);
// A capsule of the surface at 55 %, bordered by the theme's border at 42 %.
void paintControlPill(QPainter &painter, const QRectF &rect, const ThemeDefinition &theme);
// The chrome of a selectable row: a rounded fill of the surface when selected (with a
// green border and a green accent bar at the leading edge), else of the hover colour as
// far as the hover has faded in (`hoverAmount`, 0 to 1), else nothing.
void paintPillRow(QPainter &painter, const QRectF &rect, bool selected, double hoverAmount,
                  const ThemeDefinition &theme);

} // namespace HistoryBackgrounds

// A widget that fills itself with the pane background; the columns sit on one.
class HistoryPaneBackground : public QWidget {
    Q_OBJECT
public:
    HistoryPaneBackground(double surfaceOpacity, const ThemeManager &manager, QWidget *parent = nullptr);

    double surfaceOpacity() const { return m_surfaceOpacity; }

protected:
    void paintEvent(QPaintEvent *event) override;
    const ThemeManager &themeManager() const { return m_manager; }

private:
    double m_surfaceOpacity;
    const ThemeManager &m_manager;
};

} // namespace qm
