/*
 * Provides the clickable row that holds arbitrary child widgets on a painted background. The
 * chosen state and the hover amount feed paintEvent(), and the fade's callback asks for a repaint
 * as the amount changes.
 */
#include "ui/history/history_pill_row_button.h"

#include "ui/history/history_backgrounds.h"
#include "ui/kit/hover_fade.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

namespace qm {

HistoryPillRowButton::HistoryPillRowButton(bool selected, const ThemeManager &manager, QWidget *parent)
    : HistoryChoiceButton(parent), m_manager(manager), m_layout(new QHBoxLayout(this)),
      m_hover(new HoverFade([this] { update(); }, this))
{
    setFocusPolicy(Qt::NoFocus);
    setChosen(selected);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout->setContentsMargins(10, 6, 10, 6);
}

void HistoryPillRowButton::addContent(QWidget *widget, int stretch, Qt::Alignment alignment)
{
    // Without this a child would receive the mouse press itself, and the parts of the row under it
    // might not count as a click.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->addWidget(widget, stretch, alignment);
}

bool HistoryPillRowButton::isHovering() const
{
    return m_hover->isHovering();
}

double HistoryPillRowButton::hoverAmount() const
{
    return m_hover->amount();
}

QSize HistoryPillRowButton::sizeHint() const
{
    // The layout's hint includes the margins. As the vertical policy is fixed, its height is the
    // height of the row: content 14 high gives 14 + 6 + 6 = 26.
    return m_layout->sizeHint();
}

QSize HistoryPillRowButton::minimumSizeHint() const
{
    return m_layout->minimumSize();
}

void HistoryPillRowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    HistoryBackgrounds::paintPillRow(painter, rect(), isChosen(), hoverAmount(), m_manager.current());
}

void HistoryPillRowButton::enterEvent(QEnterEvent *event)
{
    // Entering and leaving only set the target; the fill drawn follows hoverAmount().
    m_hover->setHovering(true);
    QAbstractButton::enterEvent(event);
}

void HistoryPillRowButton::leaveEvent(QEvent *event)
{
    m_hover->setHovering(false);
    QAbstractButton::leaveEvent(event);
}

} // namespace qm
