/*
 * Paints the card background behind a vertical layout that callers fill through contentLayout();
 * the theme manager is handed over at each paint rather than a stored colour, so the card itself
 * holds no styling.
 */
#include "ui/history/history_card.h"

#include "ui/history/history_backgrounds.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace qm {

HistoryCard::HistoryCard(int lineSpacing, const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_manager(manager)
{
    setObjectName(QStringLiteral("HistoryCard"));
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(lineSpacing);
}

void HistoryCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    HistoryBackgrounds::paintCard(painter, rect(), cornerRadius, m_manager);
}

} // namespace qm
