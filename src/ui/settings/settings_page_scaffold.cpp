/*
 * Sets up a scroll area around one content widget and stacks the cards in that widget's layout.
 */
#include "ui/settings/settings_page_scaffold.h"

#include "ui/kit/sidebar_scroll_view_chrome.h"

#include <QtWidgets/QVBoxLayout>

namespace qm {

SettingsPageScaffold::SettingsPageScaffold(QWidget *parent) : QScrollArea(parent)
{
    // Lets the content widget follow the view's width, which matters because the horizontal scroll
    // bar is off.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("SettingsPageContent"));
    m_content->setAutoFillBackground(false);
    m_cards = new QVBoxLayout(m_content);
    m_cards->setContentsMargins(padding, padding, padding, padding);
    m_cards->setSpacing(cardSpacing);
    // This stretch must stay the last item, as addCard() inserts just before it: with two cards
    // count() is 3, and the next card goes to index 2.
    m_cards->addStretch(1);
    setWidget(m_content);
    sidebarScrollViewChrome(this, false, true);
}

void SettingsPageScaffold::addCard(QWidget *card)
{
    // Before the stretch that keeps the cards at the top.
    m_cards->insertWidget(m_cards->count() - 1, card);
}

} // namespace qm
