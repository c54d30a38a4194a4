/*
 * Moves one content widget between a plain layout and a scroll area as the item count crosses the
 * threshold. The constructor and each changed count go through arrange(), for which the presence
 * of m_scroller is the current form.
 */
#include "ui/kit/scrollable_if_needed.h"

#include "ui/kit/sidebar_scroll_view_chrome.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace qm {

ScrollableIfNeeded::ScrollableIfNeeded(int itemCount, int threshold, double maxHeight, QWidget *content,
                                       QWidget *parent)
    : QWidget(parent), m_itemCount(itemCount), m_threshold(threshold), m_maxHeight(maxHeight), m_content(content)
{
    setObjectName(QStringLiteral("scrollableIfNeeded"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    arrange();
}

void ScrollableIfNeeded::setItemCount(int itemCount)
{
    if (itemCount == m_itemCount)
        return;
    m_itemCount = itemCount;
    arrange();
}

void ScrollableIfNeeded::arrange()
{
    // With a threshold of 5, five items show in full and the sixth starts scrolling.
    const bool scroll = m_itemCount > m_threshold;
    // Parentless content must pass on the first call: no scroller exists yet, so the plain form
    // would look already arranged.
    if (scroll == scrolls() && m_content->parent())
        return;
    if (scroll) {
        m_layout->removeWidget(m_content);
        m_scroller = new QScrollArea(this);
        m_scroller->setWidgetResizable(true);
        m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroller->setWidget(m_content);
        m_scroller->setMaximumHeight(int(std::round(m_maxHeight)));
        SidebarScrollViewChrome::apply(m_scroller, false, true);
        m_layout->addWidget(m_scroller);
    } else {
        if (m_scroller) {
            // Taken out first, because a scroll area deletes the widget it still holds.
            m_scroller->takeWidget();
            delete m_scroller;
            m_scroller = nullptr;
        }
        m_content->setParent(this);
        m_layout->addWidget(m_content);
        // Changing the parent hides a widget.
        m_content->show();
    }
}

} // namespace qm
