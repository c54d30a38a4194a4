/*
 * Draws the tab of a tucked panel and tells a click from a drag. The paint code and tabRect read
 * edge, fraction and theme afresh each time, so the signals connected in the constructor only have
 * to ask for a repaint. For the mouse, a press records the start point, moves past the threshold
 * turn it into a drag reported to the root state, and the release either ends that drag or lets
 * QAbstractButton emit clicked, which toggles the tuck.
 */
#include "ui/sidebar/sidebar_tuck_tab.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/soft_shadow.h"
#include "ui/kit/symbol_icon.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_panel_controls_model.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/color_opacity.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_catalog.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <cmath>

namespace qm {

namespace {

namespace Controls = SidebarPanelControls;
// Straight-line distance from the press, compared with a strict less-than: a move by (1, 1) is
// about 1.41 and still a click, while (0, 2) is already a drag.
constexpr double kDragThreshold = 2;

// Takes the centre of the symbol, not its corner: size 10 at (17, 50) fills the square from (12,
// 45) to (22, 55).
void paintSymbol(QPainter &painter, const QPointF &centre, double size, const QString &name, const QColor &colour)
{
    SymbolIcon::paint(painter, QRectF(centre - QPointF(size / 2, size / 2), QSizeF(size, size)), name, colour);
}

} // namespace

// The native themes are matched by id before isGlass is looked at; the other way round, one that
// is marked as glass would get the ultra-thin fill.
SidebarTuckTabFill sidebarTuckTabFill(const ThemeDefinition &theme)
{
    if (theme.id == ThemeCatalog::nativeLiquidGlassLight().id || theme.id == ThemeCatalog::nativeLiquidGlassDark().id)
        return SidebarTuckTabFill::regularMaterial;
    return theme.isGlass ? SidebarTuckTabFill::ultraThinMaterial : SidebarTuckTabFill::background;
}

SidebarTuckTab::SidebarTuckTab(SidebarRootState &root, QWidget *parent) : QAbstractButton(parent), m_root(root)
{
    setObjectName(QStringLiteral("tuckedEdge"));
    setFocusPolicy(Qt::NoFocus);
    setToolTip(Controls::tuckTabHelp());
    setAccessibleName(QStringLiteral("Untuck the sidebar"));
    setAccessibleDescription(Controls::tuckTabHelp());
    // paintBottomContent measures the name with this font, and a painter opened on the widget
    // starts with it, so measured and drawn widths agree.
    setSidebarFont(this, SidebarFontStyle::display(10, QFont::DemiBold), root.theme());
    connect(this, &QAbstractButton::clicked, this, [this] { m_root.panelController().toggleTucked(m_root.edge()); });
    connect(&root.panelController(), &SidebarPanelController::tuckTabVerticalFractionChanged, this,
            qOverload<>(&QWidget::update));
    connect(&root.theme(), &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

QRectF SidebarTuckTab::tabRect() const
{
    const QRectF strip(rect());
    if (m_root.edge() == SidebarEdge::bottom)
        return strip;
    const double top = Controls::tuckTabTop(strip.height(), m_root.panelController().tuckTabVerticalFraction());
    // A strip shorter than the tab caps its height, so the tab is never taller than the strip.
    return QRectF(0, top, strip.width(), std::min(Controls::tuckTabHeight, strip.height()));
}

void SidebarTuckTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeDefinition &theme = m_root.theme().current();
    const QRectF tab = tabRect();
    // The radii run clockwise from the top left, so {0, 10, 10, 0} rounds the two right-hand
    // corners of a tab on the left edge.
    PanelCornerRadii radii;
    switch (m_root.edge()) {
    case SidebarEdge::left: radii = {0, 10, 10, 0}; break;
    case SidebarEdge::right: radii = {10, 0, 0, 10}; break;
    case SidebarEdge::bottom: radii = {10, 10, 0, 0}; break;
    }
    const QPainterPath shape = roundedPanelPath(tab, radii);
    const bool bottom = m_root.edge() == SidebarEdge::bottom;
    // Painted before the fills so the tab covers its inner part. On the bottom edge it is shifted
    // up by 2, towards the screen's interior, instead of down by 4.
    paintSoftShadow(painter, shape, QColor::fromRgbF(0, 0, 0, 0.16f), 10, QPointF(0, bottom ? -2 : 4));
    // Materials are tinted fills over the panel's colour: there is no blur to show.
    painter.fillPath(shape, theme.background);
    switch (sidebarTuckTabFill(theme)) {
    case SidebarTuckTabFill::regularMaterial:
        painter.fillPath(shape, Theme::materialColor(ThemeMaterial::regular, theme.prefersDark));
        break;
    case SidebarTuckTabFill::ultraThinMaterial:
        painter.fillPath(shape, Theme::materialColor(ThemeMaterial::ultraThin, theme.prefersDark));
        break;
    case SidebarTuckTabFill::background: break;
    }
    painter.setPen(QPen(withOpacity(palette().color(QPalette::Mid), 0.7), 0.5));
    // A 0.5 pen reaches 0.25 to either side of its path, so the inset of 0.25 puts the outer side
    // of the line exactly on the tab's border.
    painter.drawPath(roundedPanelPath(tab.adjusted(0.25, 0.25, -0.25, -0.25), radii));
    if (bottom)
        paintBottomContent(painter, tab);
    else
        paintSideContent(painter, tab);
}

// A chevron out of the edge, a grip and the up-and-down arrows, 7 apart, centred.
void SidebarTuckTab::paintSideContent(QPainter &painter, const QRectF &tab)
{
    const ThemeDefinition &theme = m_root.theme().current();
    // The sum is 56. With the tab's centre at y 66, drawing starts at 38: the chevron is centred
    // at 43, the grip runs from 55 to 79, and the arrows are centred at 90 and end at 94, which is
    // 28 below the centre.
    const double height = 10 + 7 + 24 + 7 + 8;
    const double x = tab.center().x();
    double y = tab.center().y() - height / 2;
    paintSymbol(painter, QPointF(x, y + 5), 10, Controls::tuckTabChevronName(m_root.edge()), theme.text2);
    y += 10 + 7;
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(theme.text2, 0.35));
    painter.drawRoundedRect(QRectF(x - 2, y, 4, 24), 2, 2);
    y += 24 + 7;
    paintSymbol(painter, QPointF(x, y + 4), 8, QStringLiteral("arrow.up.and.down"), theme.text3);
}

// An up chevron, a grip and the name, 8 apart, centred.
void SidebarTuckTab::paintBottomContent(QPainter &painter, const QRectF &tab)
{
    const ThemeDefinition &theme = m_root.theme().current();
    const QString name = QStringLiteral("Quillmarsh");
    const QFontMetricsF metrics(font());
    // The fixed parts add up to 56. For a name 64 wide and a centre at x 200, the row starts at
    // 140, the grip runs from 158 to 188, and the name from 196 to 260.
    const double width = 10 + 8 + 30 + 8 + metrics.horizontalAdvance(name);
    double x = tab.center().x() - width / 2;
    const double y = tab.center().y();
    paintSymbol(painter, QPointF(x + 5, y), 10, QStringLiteral("chevron.up"), theme.text2);
    x += 10 + 8;
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(theme.text2, 0.35));
    painter.drawRoundedRect(QRectF(x, y - 2, 30, 4), 2, 2);
    x += 30 + 8;
    // The grip was drawn without a pen, and text needs one to be visible.
    painter.setPen(theme.text2);
    painter.drawText(QRectF(x, tab.top(), metrics.horizontalAdvance(name) + 1, tab.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, name);
}

// The base class goes first and marks the button as down, which its release handler requires
// before it emits clicked. Global coordinates keep the distance right even if the widget moves
// during the drag.
void SidebarTuckTab::mousePressEvent(QMouseEvent *event)
{
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressPosition = event->globalPosition();
        m_dragging = false;
    }
}

// The drag runs alongside the click: one that moves 2 points or more is a drag, and its
// release untucks nothing.
void SidebarTuckTab::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressPosition || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF moved = event->globalPosition() - *m_pressPosition;
    // Checked only until the drag starts. Afterwards a pointer that comes back close to its start
    // still moves the tab.
    if (!m_dragging && std::hypot(moved.x(), moved.y()) < kDragThreshold)
        return;
    m_dragging = true;
    // Passes the whole vertical distance since the press, not the step since the last event:
    // pressed at y 300, a move to 340 gives 40, and going back to 301 gives 1. Sideways movement
    // counts towards the threshold but isn't passed on.
    m_root.dragTuckTab(moved.y());
}

void SidebarTuckTab::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressPosition) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    m_pressPosition.reset();
    if (m_dragging) {
        m_dragging = false;
        // The base handler is skipped after a drag so that clicked isn't emitted; the button
        // therefore has to be released by hand.
        setDown(false);
        m_root.endTuckTabDrag();
        return;
    }
    // Also reached when no drag was reported. It comes before the base handler, because that one
    // may emit clicked and toggle the tuck straight away.
    m_root.endTuckTabDrag();
    QAbstractButton::mouseReleaseEvent(event);
}

} // namespace qm
