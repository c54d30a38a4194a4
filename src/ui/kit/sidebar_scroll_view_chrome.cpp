/*
 * Gives a scroll area thin overlay scrollers while its own bars, switched off, go on holding range
 * and value. apply() finds the area, reuses or creates the chrome parented to it, then sets the
 * flags and clears the backgrounds. From then on scrolling, range and theme changes, hovering and
 * resizing all end in updateScrollers(), which works out geometry, opacity and visibility afresh.
 * It reads the flags, m_hovered and the reveal timer, so these must change before it is called.
 */
#include "ui/kit/sidebar_scroll_view_chrome.h"

#include "ui/kit/sidebar_overlay_scroller.h"

#include <QtCore/QEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace qm {

namespace {

QAbstractScrollArea *enclosingScrollArea(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return area;
    }
    return nullptr;
}

} // namespace

SidebarScrollViewChrome *SidebarScrollViewChrome::apply(QWidget *widget, bool alwaysShowScrollers,
                                                        bool showsScrollers, const ThemeManager &manager)
{
    QAbstractScrollArea *area = enclosingScrollArea(widget);
    if (!area)
        return nullptr;
    // The constructor makes the chrome a direct child of its area, so an earlier call's chrome is
    // found here. A deeper search could return that of a scroll area nested in the content.
    auto *chrome = area->findChild<SidebarScrollViewChrome *>(QString(), Qt::FindDirectChildrenOnly);
    if (!chrome)
        chrome = new SidebarScrollViewChrome(area, manager);
    chrome->setFlags(alwaysShowScrollers, showsScrollers);
    chrome->clearBackgroundAndAddContentMargins();
    return chrome;
}

SidebarScrollViewChrome::SidebarScrollViewChrome(QAbstractScrollArea *area, const ThemeManager &manager)
    : QObject(area), m_area(area), m_manager(manager),
      m_vertical(new SidebarOverlayScroller(area->verticalScrollBar(), area)),
      m_horizontal(new SidebarOverlayScroller(area->horizontalScrollBar(), area))
{
    // The area's own bars keep the range and the value; the overlays only draw them.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);

    m_revealTimer.setSingleShot(true);
    m_revealTimer.setInterval(revealAfterScrollMs);
    // A single-shot timer is already inactive when it emits timeout, so wantsVisible() no longer
    // counts the scroll and an auto-hidden scroller goes away unless the mouse is over the area.
    connect(&m_revealTimer, &QTimer::timeout, this, &SidebarScrollViewChrome::updateScrollers);
    for (SidebarOverlayScroller *scroller : {m_vertical, m_horizontal}) {
        connect(scroller->source(), &QScrollBar::valueChanged, this, &SidebarScrollViewChrome::revealForScrolling);
        connect(scroller->source(), &QScrollBar::rangeChanged, this, &SidebarScrollViewChrome::updateScrollers);
    }
    connect(&m_manager, &ThemeManager::currentChanged, this, &SidebarScrollViewChrome::updateScrollers);
    area->installEventFilter(this);
}

void SidebarScrollViewChrome::setFlags(bool alwaysShowScrollers, bool showsScrollers)
{
    m_alwaysShowScrollers = alwaysShowScrollers;
    m_showsScrollers = showsScrollers;
    updateScrollers();
}

void SidebarScrollViewChrome::clearBackgroundAndAddContentMargins()
{
    m_area->setAutoFillBackground(false);
    m_area->viewport()->setAutoFillBackground(false);
    auto *scrollArea = qobject_cast<QScrollArea *>(m_area);
    QWidget *content = scrollArea ? scrollArea->widget() : nullptr;
    // A list view has no content widget to margin; a QScrollArea that is still empty gets its
    // margins at a later apply().
    if (!content)
        return;
    // QScrollArea gives its content a background of its own; the panel shows through.
    content->setAutoFillBackground(false);
    // apply() may run again on the same area. Remembering the content keeps a top margin that went
    // from 0 to 4 at 4, not 8.
    if (content != m_marginedContent) {
        content->setContentsMargins(content->contentsMargins() + QMargins(0, contentMargin, 0, contentMargin));
        m_marginedContent = content;
    }
}

double SidebarScrollViewChrome::scrollerAlpha() const
{
    if (!m_showsScrollers)
        return 0;
    const ThemeDefinition &theme = m_manager.current();
    if (theme.prefersDark)
        return theme.isGlass ? 0.58 : 0.66;
    return theme.isGlass ? 0.44 : 0.52;
}

bool SidebarScrollViewChrome::wantsVisible(const SidebarOverlayScroller *scroller) const
{
    const QScrollBar *source = scroller->source();
    // With maximum equal to minimum there is nothing to scroll, so even scrollers that are always
    // shown stay hidden.
    if (!m_showsScrollers || !source || source->maximum() <= source->minimum())
        return false;
    return !autohidesScrollers() || m_hovered || m_revealTimer.isActive();
}

void SidebarScrollViewChrome::revealForScrolling()
{
    // Starting a running timer restarts it, so the reveal lasts a full second after the last
    // movement. It comes first because updateScrollers() asks whether the timer is active.
    m_revealTimer.start();
    updateScrollers();
}

void SidebarScrollViewChrome::updateScrollers()
{
    const QRect bounds = m_area->rect();
    const int thickness = SidebarOverlayScroller::thickness;
    // When both show, the vertical scroller ends one thickness above the bottom and the horizontal
    // one gives up a thickness plus the inset, which keeps them apart in the corner of a
    // left-to-right layout.
    const bool bothVisible = wantsVisible(m_vertical) && wantsVisible(m_horizontal);
    const int verticalX = m_area->layoutDirection() == Qt::RightToLeft ? trailingInset
                                                                        : bounds.width() - trailingInset - thickness;
    m_vertical->setGeometry(verticalX, 0, thickness, bounds.height() - (bothVisible ? thickness : 0));
    m_horizontal->setGeometry(0, bounds.height() - thickness,
                              bounds.width() - (bothVisible ? thickness + trailingInset : 0), thickness);
    for (SidebarOverlayScroller *scroller : {m_vertical, m_horizontal}) {
        scroller->setScrollerAlpha(scrollerAlpha());
        scroller->setVisible(wantsVisible(scroller));
        scroller->raise();
    }
}

bool SidebarScrollViewChrome::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area) {
        switch (event->type()) {
        case QEvent::Enter:
            m_hovered = true;
            updateScrollers();
            break;
        case QEvent::Leave:
            m_hovered = false;
            updateScrollers();
            break;
        case QEvent::Resize:
        case QEvent::LayoutDirectionChange:
            updateScrollers();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qm
