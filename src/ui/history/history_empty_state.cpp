/*
 * Stacks a symbol, a title and a message in a width-limited block held in the middle by stretches.
 * The constructor only lays out blank labels; setContent fills in the words and ends in refresh(),
 * which draws the symbol and sets fonts and colours from the theme. After a theme change refresh()
 * has to be called for the new look to show.
 */
#include "ui/history/history_empty_state.h"

#include "ui/history/history_style.h"
#include "ui/history/history_text.h"
#include "ui/kit/symbol_icon.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

constexpr int maximumContentWidth = 320;

// Only the window text colour is changed, in a copy of the label's palette, so its other colours
// stay.
void recolor(QLabel *label, const QFont &font, const QColor &color)
{
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

HistoryEmptyState::HistoryEmptyState(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("HistoryEmptyState"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 40, 16, 40);
    outer->addStretch(1);
    // The content is at most 320 px wide, centred in whatever width the column has.
    auto *row = new QHBoxLayout;
    auto *content = new QWidget(this);
    content->setMaximumWidth(maximumContentWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    row->addStretch(1);
    // Stretch 100 against 1 and 1 gives the content nearly all the width until it reaches its
    // maximum. In a 600 px column 568 px remain inside the margins: 320 for the content and about
    // 124 on each side.
    row->addWidget(content, 100);
    row->addStretch(1);
    outer->addLayout(row);
    m_symbol = new QLabel(content);
    m_title = makeHistoryLabel(QString(), QFont(), QColor(), content, true);
    m_title->setObjectName(QStringLiteral("title"));
    m_message = makeHistoryLabel(QString(), QFont(), QColor(), content, true);
    m_message->setObjectName(QStringLiteral("message"));
    for (QLabel *label : {m_symbol, m_title, m_message}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        stack->addWidget(label);
    }
    outer->addStretch(1);
    refresh();
}

void HistoryEmptyState::setContent(const QString &systemImage, const QString &title, const QString &message)
{
    m_systemImage = systemImage;
    m_title->setText(title);
    m_title->setAccessibleName(title);
    m_message->setText(message);
    m_message->setAccessibleName(message);
    refresh();
}

void HistoryEmptyState::refresh()
{
    const ThemeDefinition &theme = m_manager.current();
    const QFont symbolFont = HistoryStyle::display(m_manager, 26);
    // The symbol's square is as high as a line of its font, rounded up: a height of 30.4 px gives
    // 31.
    const int side = int(std::ceil(QFontMetricsF(symbolFont).height()));
    m_symbol->setPixmap(SymbolIcon::pixmap(m_systemImage, QSize(side, side), theme.text3, devicePixelRatioF()));
    m_symbol->setFixedHeight(side);
    recolor(m_title, HistoryStyle::display(m_manager, 13, QFont::DemiBold), theme.text1);
    recolor(m_message, HistoryStyle::display(m_manager, 11.5), theme.text2);
}

QString HistoryEmptyState::title() const
{
    return m_title->text();
}

QString HistoryEmptyState::message() const
{
    return m_message->text();
}

} // namespace qm
