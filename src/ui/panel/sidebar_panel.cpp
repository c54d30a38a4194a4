#include "ui/panel/sidebar_panel.h"

#include "platform/gui/x11_panel_window_hints.h"
#include "ui/kit/pending_layouts.h"
#include "ui/panel/sidebar_hosting_view.h"
#include "ui/panel/sidebar_panel_controller.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtGui/QWindow>
#include <QtWidgets/QVBoxLayout>

namespace qm {

QPainterPath roundedPanelPath(const QRectF &r, const PanelCornerRadii &radii)
{
    const double l = r.left();
    const double t = r.top();
    const double rt = r.right();
    const double b = r.bottom();
    QPainterPath path;
    path.moveTo(l + radii.topLeft, t);
    path.lineTo(rt - radii.topRight, t);
    if (radii.topRight > 0)
        path.arcTo(QRectF(rt - 2 * radii.topRight, t, 2 * radii.topRight, 2 * radii.topRight), 90, -90);
    path.lineTo(rt, b - radii.bottomRight);
    if (radii.bottomRight > 0)
        path.arcTo(QRectF(rt - 2 * radii.bottomRight, b - 2 * radii.bottomRight, 2 * radii.bottomRight,
                          2 * radii.bottomRight),
                   0, -90);
    path.lineTo(l + radii.bottomLeft, b);
    if (radii.bottomLeft > 0)
        path.arcTo(QRectF(l, b - 2 * radii.bottomLeft, 2 * radii.bottomLeft, 2 * radii.bottomLeft), 270, -90);
    path.lineTo(l, t + radii.topLeft);
    if (radii.topLeft > 0)
        path.arcTo(QRectF(l, t, 2 * radii.topLeft, 2 * radii.topLeft), 180, -90);
    path.closeSubpath();
    return path;
}

SidebarPanel::SidebarPanel(SidebarPanelController &controller, SidebarEdge edge, const QRectF &frame)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_controller(controller),
      m_edge(edge),
      m_hostingView(new SidebarHostingView(this))
{
    setObjectName(QStringLiteral("sidebarPanel-%1").arg(rawValue(edge)));
    setWindowTitle(QStringLiteral("Quillmarsh"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hostingView);
    setFrame(frame);
}

SidebarPanel::~SidebarPanel() = default;

void SidebarPanel::setContent(QWidget *content)
{
    m_hostingView->setRootView(content);
}

QWidget *SidebarPanel::content() const
{
    return m_hostingView->rootView();
}

void SidebarPanel::setFrame(const QRectF &frame)
{
    const QRect geometry = m_controller.screens().qtGeometryForFrame(frame);
    m_frame = frame;
    if (geometry == m_appliedGeometry)
        return;
    m_appliedGeometry = geometry;
    ++m_windowSystemRequests;
    setGeometry(geometry);
}

void SidebarPanel::orderFront()
{
    if (isVisible())
        return;
    ++m_windowSystemRequests;
    show();
    raise();
}

void SidebarPanel::orderOut()
{
    if (isHidden())
        return;
    ++m_windowSystemRequests;
    hide();
}

void SidebarPanel::raisePanel()
{
    if (!isVisible())
        return;
    ++m_windowSystemRequests;
    raise();
}

void SidebarPanel::setCornerRadii(const PanelCornerRadii &radii)
{
    if (radii == m_cornerRadii)
        return;
    m_cornerRadii = radii;
    updateMask();
    update();
}

void SidebarPanel::updateMask()
{
    const QPainterPath path = roundedPanelPath(QRectF(rect()), m_cornerRadii);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void SidebarPanel::showEvent(QShowEvent *event)
{
    // Before Qt maps the window, so the window manager sees the states at once.
    setPanelWindowManagerHints(windowHandle());
    watchWindowHandle();
    QWidget::showEvent(event);
}

// The window manager's close (a spontaneous event) would take the window away behind
// the controller's back, which would still count the sidebar as shown (and the tray
// would offer to hide it). The application's own close as it quits must go through:
// a refused one would cancel the quit.
void SidebarPanel::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// A press anywhere in the panel reaches its window first: the panel is activated so
// that its fields can take the keyboard, before the press is handled.
void SidebarPanel::watchWindowHandle()
{
    QWindow *window = windowHandle();
    if (!window || window == m_watchedWindow)
        return;
    window->installEventFilter(this);
    m_watchedWindow = window;
}

bool SidebarPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::MouseButtonPress && !isActiveWindow()) {
        raise();
        activateWindow();
    }
    return QWidget::eventFilter(watched, event);
}

bool SidebarPanel::event(QEvent *event)
{
    // Every level laid out before the paint: a new focus shows in one frame.
    if (event->type() == QEvent::UpdateRequest)
        settleLayouts(this);
    return QWidget::event(event);
}

void SidebarPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    geometryDidChange();
}

void SidebarPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMask();
    geometryDidChange();
}

// The window system may place the window elsewhere than asked (or the user may move
// it with a window manager's key); the frame follows what it did. Our own requests
// come back here too, later: they are already known and tell nobody.
void SidebarPanel::geometryDidChange()
{
    const QRect actual = geometry();
    if (actual == m_appliedGeometry)
        return;
    m_appliedGeometry = actual;
    m_frame = m_controller.screens().frameForQtGeometry(actual);
    m_controller.panelFrameDidChange(this);
}

} // namespace qm
