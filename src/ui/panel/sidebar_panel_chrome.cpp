/*
 * Lays an outline and grips over a panel's content and manages the seven handles that resize it.
 * The chrome lets mouse events through, which in Qt holds for its children too, so the handles are
 * children of the host and siblings of the chrome. A change of placement or tucking runs
 * updateHandles, which sets kinds and visibility and then the geometry; a resize of the host only
 * redoes the geometry. Painting reads the handles' geometry and visibility, so each grip follows
 * its handle.
 */
#include "ui/panel/sidebar_panel_chrome.h"

#include "placement/panel_geometry.h"
#include "ui/panel/sidebar_panel.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/panel/sidebar_resize_handle.h"
#include "ui/theme/theme_definition.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace qm {

namespace {

const QString kResizeHelp = QStringLiteral("Drag to resize Quillmarsh");

} // namespace

SidebarPanelChrome::SidebarPanelChrome(SidebarPanelController &controller, SidebarEdge edge,
                                       const ThemeManager *theme, QWidget *host)
    : QWidget(host), m_controller(controller), m_edge(edge), m_theme(theme), m_host(host)
{
    setObjectName(QStringLiteral("sidebarPanelChrome"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The two numbers after each view are the width and opacity of its grip; a width of 0 means
    // that no grip is painted.
    m_edgeHandle = {makeHandle(QStringLiteral("edgeResizeHandle"), QStringLiteral("Drag to change the width")), 0, 0};
    m_bottomPanelHandle = {makeHandle(QStringLiteral("bottomPanelResizeHandle"),
                                      QStringLiteral("Drag to change the height")),
                           42, 0.18};
    m_floatingLeftHandle = {makeHandle(QStringLiteral("floatingLeftResizeHandle"), kResizeHelp), 0, 0};
    m_topHandle = {makeHandle(QStringLiteral("topResizeHandle"), QStringLiteral("Drag to move the top edge")), 26,
                   0.16};
    m_bottomHandle = {makeHandle(QStringLiteral("bottomResizeHandle"), QStringLiteral("Drag to move the bottom edge")),
                      26, 0.16};
    m_floatingBottomHandle = {makeHandle(QStringLiteral("floatingBottomResizeHandle"), kResizeHelp), 38, 0.16};
    m_floatingCornerHandle = {makeHandle(QStringLiteral("floatingCornerResizeHandle"), kResizeHelp), 0, 0};
    m_floatingBottomHandle.view->setToolTip(kResizeHelp);
    m_floatingCornerHandle.view->setToolTip(kResizeHelp);

    connect(&controller, &SidebarPanelController::windowPlacementChanged, this, &SidebarPanelChrome::updateHandles);
    connect(&controller, &SidebarPanelController::tuckedEdgesChanged, this, &SidebarPanelChrome::updateHandles);
    if (theme)
        connect(theme, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
    // The chrome sets its own geometry, so it has to watch the host's resizes to keep covering it.
    host->installEventFilter(this);
    setGeometry(host->rect());
    // Must follow the creation of all seven handles, since it uses each view unchecked.
    updateHandles();
    raiseOverContent();
}

// The order matters: raiseOverContent raises the handles in this order, so later ones lie above
// earlier ones.
QList<SidebarPanelChrome::Handle *> SidebarPanelChrome::handles()
{
    return {&m_edgeHandle,   &m_bottomPanelHandle,    &m_floatingLeftHandle,  &m_topHandle,
            &m_bottomHandle, &m_floatingBottomHandle, &m_floatingCornerHandle};
}

SidebarResizeHandle *SidebarPanelChrome::makeHandle(const QString &name, const QString &help)
{
    // The kind is only a start value; updateHandles sets the real one before the constructor ends.
    auto *handle = new SidebarResizeHandle(&m_controller, SidebarResizeHandleKind::horizontal(m_edge), m_host);
    handle->setObjectName(name);
    handle->setAccessibleName(help);
    return handle;
}

// Finds a handle by its object name and returns null for an unknown name. The cast is needed
// because handles() is not const; nothing is changed through it.
SidebarResizeHandle *SidebarPanelChrome::handle(const QString &objectName) const
{
    for (const Handle *h : const_cast<SidebarPanelChrome *>(this)->handles()) {
        if (h->view->objectName() == objectName)
            return h->view;
    }
    return nullptr;
}

// Raises the chrome first and the handles after it, so that they stay on top. The corner handle
// comes last and so wins the area it shares with the right edge's handle while floating. Content
// added to the host later is stacked above all of them until this is called again.
void SidebarPanelChrome::raiseOverContent()
{
    raise();
    for (Handle *h : handles())
        h->view->raise();
}

// Takes a pointer to a colour member, so one lookup serves any theme colour; without a theme the
// widget's palette supplies the fallback role.
QColor SidebarPanelChrome::themeColour(QColor ThemeDefinition::*member, QPalette::ColorRole fallback) const
{
    return m_theme ? m_theme->current().*member : palette().color(fallback);
}

bool SidebarPanelChrome::isFloating() const
{
    return m_controller.windowPlacement() == SidebarWindowPlacement::freeFloating;
}

void SidebarPanelChrome::updateHandles()
{
    using Kind = SidebarResizeHandleKind;
    using Job = Kind::Job;
    const bool tucked = m_controller.isTucked(m_edge);
    const bool floating = isFloating();
    const bool side = m_edge != SidebarEdge::bottom;

    // This handle serves two placements: the right edge of a floating panel and the width of a
    // docked one.
    m_edgeHandle.view->setKind(floating ? Kind::of(Job::floatingRightEdge) : Kind::horizontal(m_edge));
    m_bottomPanelHandle.view->setKind(Kind::of(Job::bottomPanelHeight));
    m_floatingLeftHandle.view->setKind(Kind::of(Job::floatingLeftEdge));
    m_topHandle.view->setKind(Kind::top(m_edge));
    m_bottomHandle.view->setKind(Kind::bottom(m_edge));
    m_floatingBottomHandle.view->setKind(Kind::of(Job::floatingBottomEdge));
    m_floatingCornerHandle.view->setKind(Kind::of(Job::floatingBottomRightCorner));

    // A tucked panel shows no handle. Otherwise a floating one shows four (edge, left, floating
    // bottom, corner), a docked side panel three (edge, top, bottom) and the docked bottom panel
    // only its height handle.
    m_edgeHandle.view->setVisible(!tucked && (floating || side));
    m_bottomPanelHandle.view->setVisible(!tucked && !floating && !side);
    m_floatingLeftHandle.view->setVisible(!tucked && floating);
    m_topHandle.view->setVisible(!tucked && !floating && side);
    m_bottomHandle.view->setVisible(!tucked && !floating && side);
    m_floatingBottomHandle.view->setVisible(!tucked && floating);
    m_floatingCornerHandle.view->setVisible(!tucked && floating);
    // Needed here as well as on a resize, because the edge handle's place depends on the
    // placement.
    layoutHandles();
    update();
}

void SidebarPanelChrome::layoutHandles()
{
    const int w = m_host->width();
    const int h = m_host->height();
    // For a host 320 wide, a 156 wide handle starts at (320 - 156) / 2 = 82. In a host narrower
    // than the handle x turns negative and the handle sticks out on both sides.
    const auto centredX = [w](int handleWidth) { return (w - handleWidth) / 2; };
    // A docked panel is resized at its inner border: the right side of a left panel, x 0 of a
    // right one. The bottom panel also takes the last branch, but its edge handle is hidden.
    if (isFloating())
        m_edgeHandle.view->setGeometry(w - 22, 0, 22, h);
    else if (m_edge == SidebarEdge::left)
        m_edgeHandle.view->setGeometry(w - 20, 0, 20, h);
    else
        m_edgeHandle.view->setGeometry(0, 0, 20, h);
    m_bottomPanelHandle.view->setGeometry(centredX(156), 4, 156, 24);
    m_floatingLeftHandle.view->setGeometry(0, 0, 22, h);
    m_topHandle.view->setGeometry(centredX(88), 0, 88, 14);
    // Leaves 4 free below the handle: in a host 600 high it spans 572 to 596.
    m_bottomHandle.view->setGeometry(centredX(118), h - 4 - 24, 118, 24);
    m_floatingBottomHandle.view->setGeometry(centredX(140), h - 2 - 22, 140, 22);
    m_floatingCornerHandle.view->setGeometry(w - 2 - 26, h - 2 - 26, 26, 26);
}

bool SidebarPanelChrome::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and still goes on to the host.
    if (watched == m_host && event->type() == QEvent::Resize) {
        setGeometry(m_host->rect());
        layoutHandles();
    }
    return QWidget::eventFilter(watched, event);
}

void SidebarPanelChrome::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 0.5-point line just inside the shape, in the separator colour at 0.6.
    const PanelCornerRadii radii = panelCornerRadii(m_controller.windowPlacement(), m_edge);
    // The outline takes its colour from the Qt palette, not from the theme.
    QColor separator = palette().color(QPalette::Mid);
    separator.setAlphaF(0.6f);
    painter.setPen(QPen(separator, 0.5));
    painter.setBrush(Qt::NoBrush);
    // The inset of 0.25 is half the pen's width, so the whole stroke falls inside the widget and
    // is not clipped at its border.
    painter.drawPath(roundedPanelPath(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), radii));
    for (const Handle *handle : {&m_bottomPanelHandle, &m_topHandle, &m_bottomHandle, &m_floatingBottomHandle})
        paintGrip(painter, *handle);
    if (m_floatingCornerHandle.view->isVisibleTo(m_host))
        paintCornerArrow(painter);
}

// A capsule 4 high in the secondary text colour, centred on its handle.
void SidebarPanelChrome::paintGrip(QPainter &painter, const Handle &handle) const
{
    // isVisibleTo asks whether the handle would show along with the host, so the answer also holds
    // while the host itself is still hidden.
    if (handle.gripWidth <= 0 || !handle.view->isVisibleTo(m_host))
        return;
    // The handle's geometry is in the host's coordinates, which match the painter's because the
    // chrome covers the host from its origin.
    const QRectF area = handle.view->geometry();
    // A 156 x 24 handle at (82, 4) has its centre at (160, 16), so a 42 wide grip spans x 139 to
    // 181 and y 14 to 18.
    const QRectF grip(area.center().x() - handle.gripWidth / 2, area.center().y() - 2, handle.gripWidth, 4);
    QColor colour = themeColour(&ThemeDefinition::text2, QPalette::WindowText);
    // Scales the colour's own alpha instead of replacing it: 0.5 at a grip opacity of 0.18 gives
    // 0.09.
    colour.setAlphaF(float(colour.alphaF() * handle.gripOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(grip, 2, 2);
}

// A small arrow pointing down and right in the corner handle's bottom-trailing 18 x 18.
void SidebarPanelChrome::paintCornerArrow(QPainter &painter) const
{
    const QRectF area = m_floatingCornerHandle.view->geometry();
    const QRectF box(area.right() - 18, area.bottom() - 18, 18, 18);
    QColor colour = themeColour(&ThemeDefinition::text3, QPalette::PlaceholderText);
    colour.setAlphaF(float(colour.alphaF() * 0.78));
    painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Measured from the box's corner, the shaft runs from (6, 6) to the tip at (12, 12); the two
    // head strokes go back 4.5 to (7.5, 12) and (12, 7.5).
    const QPointF tip = box.center() + QPointF(3, 3);
    painter.drawLine(box.center() - QPointF(3, 3), tip);
    painter.drawLine(tip, tip - QPointF(4.5, 0));
    painter.drawLine(tip, tip - QPointF(0, 4.5));
}

} // namespace qm
