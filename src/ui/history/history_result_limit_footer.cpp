/*
 * Paints a card behind a line of text and a button, and passes the button's click on as a signal
 * without loading anything itself. The constructor builds both children and styles them through
 * refresh(), which the owner calls again after a theme change. setContent() touches only text and
 * visibility, so it and refresh() can run in either order.
 */
#include "ui/history/history_result_limit_footer.h"

#include "ui/history/history_backgrounds.h"
#include "ui/history/history_style.h"
#include "ui/history/history_text.h"
#include "ui/kit/sidebar_action_button_style.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace qm {

HistoryResultLimitFooter::HistoryResultLimitFooter(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("HistoryResultLimitFooter"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 9, 10, 9);
    layout->setSpacing(10);
    // The font and colour given here are placeholders; refresh() at the end of the constructor
    // replaces them before the first paint.
    m_line = makeHistoryLabel(QString(), QFont(), QColor(), this, true);
    m_line->setObjectName(QStringLiteral("HistoryResultLimitLine"));
    layout->addWidget(m_line, 1);
    // This adds to the layout's own spacing of 10, which puts 18 px between the line and the
    // button.
    layout->addSpacing(8);
    m_loadMore = new QPushButton(QStringLiteral("Load More"), this);
    m_loadMore->setObjectName(QStringLiteral("HistoryLoadMoreButton"));
    m_loadMore->setAccessibleName(QStringLiteral("Load More"));
    SidebarActionButtonStyle::apply(m_loadMore, false);
    layout->addWidget(m_loadMore, 0, Qt::AlignVCenter);
    connect(m_loadMore, &QPushButton::clicked, this, &HistoryResultLimitFooter::loadMoreClicked);
    refresh();
}

void HistoryResultLimitFooter::setContent(const QString &line, bool showsLoadMore)
{
    m_line->setText(line);
    // The label helper sets the accessible name once, at creation, so each new text has to set it
    // again.
    m_line->setAccessibleName(line);
    m_loadMore->setVisible(showsLoadMore);
}

void HistoryResultLimitFooter::refresh()
{
    const ThemeDefinition &theme = m_manager.current();
    m_line->setFont(HistoryStyle::display(m_manager, 10.5));
    // Starting from the label's own palette keeps its other colour roles; only the text role is
    // replaced.
    QPalette palette = m_line->palette();
    palette.setColor(QPalette::WindowText, theme.text3);
    m_line->setPalette(palette);
    m_loadMore->setFont(HistoryStyle::display(m_manager, 10.5, QFont::DemiBold));
    QPalette buttonPalette = m_loadMore->palette();
    buttonPalette.setColor(QPalette::ButtonText, theme.text1);
    m_loadMore->setPalette(buttonPalette);
    // The card is painted from the theme in paintEvent(), so it needs a repaint of its own.
    update();
}

void HistoryResultLimitFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    HistoryBackgrounds::paintCard(painter, rect(), 10, m_manager);
}

} // namespace qm
