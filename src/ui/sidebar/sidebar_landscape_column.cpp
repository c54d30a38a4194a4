/*
 * Keeps a vertical layout that ends in a stretch and swaps the widgets above it. The stored item
 * list mirrors what the layout holds: setItems() compares against it, empties the layout by it and
 * then replaces it.
 */
#include "ui/sidebar/sidebar_landscape_column.h"

#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/sidebar/sidebar_landscape_layout.h"

#include <QtWidgets/QVBoxLayout>

namespace qm {

SidebarLandscapeColumn::SidebarLandscapeColumn(const ThemeManager &theme, QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget() below hands it to the scroll area.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("landscapeColumnContent"));
    m_layout = new QVBoxLayout(m_content);
    const int inset = SidebarLandscapeMetrics::columnInset;
    m_layout->setContentsMargins(inset, inset, inset, inset);
    m_layout->addStretch(1);
    setWidget(m_content);
    SidebarScrollViewChrome::apply(this, false, true, theme);
}

void SidebarLandscapeColumn::setItems(const QList<QWidget *> &items)
{
    if (items == m_items)
        return;
    // Even items that stay are taken out first, so going from A, B to B, C inserts B at 0 and C at
    // 1.
    for (QWidget *item : std::as_const(m_items))
        m_layout->removeWidget(item);
    // Before the closing stretch, so the items stand at the top.
    int index = 0;
    for (QWidget *item : items)
        m_layout->insertWidget(index++, item);
    m_items = items;
}

void SidebarLandscapeColumn::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void SidebarLandscapeColumn::setTopInset(int inset)
{
    const QMargins margins = m_layout->contentsMargins();
    m_layout->setContentsMargins(margins.left(), inset, margins.right(), margins.bottom());
}

} // namespace qm
