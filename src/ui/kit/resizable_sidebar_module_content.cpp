/*
 * Holds a module's body in a box of fixed height, with an optional footer and a strip beneath that
 * is dragged to resize the box. The body either scrolls in a scroll area or is clipped by a plain
 * widget; only a clipped body is measured, and its height then limits the box. Measurements, new
 * metrics and drags all end in applyShownHeight(), which sets the box's height from the height
 * rules. A drag freezes its limit, shows a live height while it moves and reports the result on
 * release.
 */
#include "ui/kit/resizable_sidebar_module_content.h"

#include "ui/kit/module_height_rules.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr double kMinimumDragDistance = 2;

// The height the content occupies at `width`: what its layout asks for there.
int naturalHeight(const QWidget *content, int width)
{
    // Wrapping content needs another height at each width, which a plain size hint can't tell.
    const int hinted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return std::max(hinted, content->minimumHeight());
}

// A height in whole pixels within what a widget can be; one that does not fit an int
// (or is not a number) is never converted as it is.
int widgetExtent(double height)
{
    // The negated test catches NaN too, which `height <= 0` would let through. A height of 1e12 is
    // cut to QWIDGETSIZE_MAX before it is converted.
    if (!(height > 0))
        return 0;
    return int(std::round(std::min(height, double(QWIDGETSIZE_MAX))));
}

// The strip under the box: a 36 × 4 capsule in its middle.
class ResizeHandleStrip : public QWidget {
public:
    ResizeHandleStrip(const ThemeManager &manager, QWidget *parent) : QWidget(parent), m_manager(manager)
    {
        setObjectName(QStringLiteral("moduleResizeHandle"));
        setAccessibleName(QStringLiteral("Drag to resize this module"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = m_manager.current().text2;
        colour.setAlphaF(float(colour.alphaF() * 0.28));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const QPointF centre = QRectF(rect()).center();
        painter.drawRoundedRect(QRectF(centre.x() - 18, centre.y() - 2, 36, 4), 2, 2);
    }

private:
    const ThemeManager &m_manager;
};

} // namespace

ResizableSidebarModuleContent::ResizableSidebarModuleContent(const ResizableModuleBodyMetrics &metrics,
                                                             QWidget *content,
                                                             std::function<void(double)> onHeightChange,
                                                             QWidget *footer, QWidget *parent)
    : ResizableSidebarModuleContent(metrics, content, std::move(onHeightChange), footer, ThemeManager::shared(), parent)
{
}

ResizableSidebarModuleContent::ResizableSidebarModuleContent(const ResizableModuleBodyMetrics &metrics,
                                                             QWidget *content,
                                                             std::function<void(double)> onHeightChange,
                                                             QWidget *footer, const ThemeManager &manager,
                                                             QWidget *parent)
    : QWidget(parent), m_manager(manager), m_metrics(metrics), m_onHeightChange(std::move(onHeightChange)),
      m_content(content)
{
    setObjectName(QStringLiteral("resizableModuleContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(std::round(metrics.resizerSpacing)));

    if (metrics.usesScrollContainer) {
        auto *area = new QScrollArea(this);
        area->setObjectName(QStringLiteral("moduleBodyScroller"));
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(metrics.showsIndicators ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(metrics.showsIndicators ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        area->setWidget(content);
        SidebarScrollViewChrome::apply(area, false, metrics.showsIndicators, manager);
        m_box = area;
    } else {
        m_box = new QWidget(this);
        m_box->setObjectName(QStringLiteral("moduleBodyClip"));
        content->setParent(m_box);
        // No layout manages the content inside this box, so eventFilter() has to watch for the
        // content's layout requests and the box's resizes.
        content->installEventFilter(this);
        m_box->installEventFilter(this);
    }
    // Set explicitly, so that the body does not take over a right-to-left direction from its
    // parents.
    content->setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(m_box);
    if (footer) {
        footer->setParent(this);
        layout->addWidget(footer);
    }
    m_handle = new ResizeHandleStrip(manager, this);
    m_handle->setFixedHeight(int(std::round(metrics.resizerHandleHeight)));
    m_handle->installEventFilter(this);
    layout->addWidget(m_handle);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    measure();
    // measure() applies a height only when it finds a new one, so a scrolling or still unmeasured
    // body needs this call.
    applyShownHeight();
}

QScrollArea *ResizableSidebarModuleContent::scrollArea() const
{
    // Null for a clipped body, whose box is a plain widget; setMetrics() relies on that.
    return qobject_cast<QScrollArea *>(m_box);
}

void ResizableSidebarModuleContent::setMetrics(const ResizableModuleBodyMetrics &metrics)
{
    if (metrics == m_metrics)
        return;
    const bool indicatorsChange = metrics.showsIndicators != m_metrics.showsIndicators;
    m_metrics = metrics;
    // Owners build the box before they know their metrics; the scrollers follow them.
    if (indicatorsChange && scrollArea())
        SidebarScrollViewChrome::apply(scrollArea(), false, metrics.showsIndicators, m_manager);
    // During a drag the live height and the frozen limit still prevail, so new metrics don't move
    // the box under the pointer.
    applyShownHeight();
}

double ResizableSidebarModuleContent::contentLimit() const
{
    return ModuleHeightRules::contentLimit(m_metrics.minHeight, m_contentHeight, m_metrics.contentHeightBuffer,
                                           m_metrics.maxHeight);
}

double ResizableSidebarModuleContent::shownHeight() const
{
    return ModuleHeightRules::shownHeight(m_metrics.height, contentLimit(), m_liveHeight, m_dragMaxHeight);
}

void ResizableSidebarModuleContent::applyShownHeight()
{
    const int shown = widgetExtent(shownHeight());
    // The minimum is compared too, because a box can happen to have the right height without being
    // fixed at it.
    if (m_box->height() != shown || m_box->minimumHeight() != shown)
        m_box->setFixedHeight(shown);
    placeMeasuredContent();
}

void ResizableSidebarModuleContent::placeMeasuredContent()
{
    if (m_metrics.usesScrollContainer || !m_content)
        return;
    // At the top of the box, as tall as it wants to be; the box clips the rest.
    const int natural = naturalHeight(m_content, m_box->width());
    // Never shorter than the box: content of 80 in a box of 120 is made 120 tall.
    m_content->setGeometry(0, 0, m_box->width(), std::max(natural, m_box->height()));
}

void ResizableSidebarModuleContent::measure()
{
    if (m_metrics.usesScrollContainer || !m_content)
        return;
    // Before the first layout the box may have no width, so the content's preferred one is used.
    const int width = m_box->width() > 0 ? m_box->width() : m_content->sizeHint().width();
    const double measured = std::ceil(double(naturalHeight(m_content, width)));
    // Nothing laid out yet, or a drag in progress: the last measurement stands.
    if (measured <= 0 || isDragging() || measured == m_contentHeight)
        return;
    // Stored before it is applied: resizing the box leads back here through eventFilter(), and the
    // equal measurement then ends the round.
    m_contentHeight = measured;
    applyShownHeight();
}

void ResizableSidebarModuleContent::dragChanged(double startY, double currentY)
{
    // The first move freezes the height, the pointer's start and the limit, so content that
    // changes during the drag can't shift them.
    if (!m_dragStartHeight) {
        m_dragStartHeight = shownHeight();
        m_dragStartY = startY;
        m_dragMaxHeight = contentLimit();
    }
    // Computed from the whole distance, not step by step, so the box follows the pointer back from
    // beyond a limit. From 200 with a limit of 300, 150 down shows 300 and returning to 80 down
    // shows 280.
    const double height =
        ModuleHeightRules::draggedHeight(*m_dragStartHeight, currentY - *m_dragStartY, m_metrics.minHeight, *m_dragMaxHeight);
    // An empty live height differs from any number, so the first move sets it even if the height
    // is unchanged.
    if (m_liveHeight != height) {
        m_liveHeight = height;
        applyShownHeight();
    }
}

void ResizableSidebarModuleContent::dragEnded()
{
    // Kept before the reset because the drag's state must be gone when the owner is told: a
    // setMetrics() from the callback would otherwise still be overruled by the live height.
    const std::optional<double> reported = m_liveHeight;
    m_dragStartHeight.reset();
    m_dragStartY.reset();
    m_dragMaxHeight.reset();
    m_liveHeight.reset();
    if (reported) {
        // The owner stores it, and the box then shows what the store holds.
        m_metrics.height = *reported;
        if (m_onHeightChange)
            m_onHeightChange(*reported);
    }
    // Catches up with content that changed during the drag, when measurements were ignored.
    measure();
    applyShownHeight();
}

bool ResizableSidebarModuleContent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_handle) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Positions are taken in the window, since the handle moves with the box's edge and
            // coordinates relative to it would shift during the drag.
            if (mouse->button() == Qt::LeftButton)
                m_pressPosition = mouse->scenePosition();
            return true;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (!m_pressPosition)
                return false;
            const QPointF moved = mouse->scenePosition() - *m_pressPosition;
            // The threshold holds only until the drag begins; afterwards the pointer may come back
            // to where it started.
            if (!isDragging() && std::hypot(moved.x(), moved.y()) < kMinimumDragDistance)
                return true;
            // Counted from the press, so the distance spent on reaching the threshold is not lost.
            dragChanged(m_pressPosition->y(), mouse->scenePosition().y());
            return true;
        }
        // A press released before the threshold reports no height.
        case QEvent::MouseButtonRelease:
            if (m_pressPosition) {
                m_pressPosition.reset();
                if (isDragging())
                    dragEnded();
            }
            return true;
        default:
            return false;
        }
    }
    if ((watched == m_content && event->type() == QEvent::LayoutRequest)
        || (watched == m_box && event->type() == QEvent::Resize)) {
        measure();
        // Needed even when the measured height is unchanged, as measure() then returns early and
        // the content would keep its old width.
        placeMeasuredContent();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
