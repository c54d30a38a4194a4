/*
 * Builds a column of wrapping labels, with one row of symbol and text per hint, and styles it
 * separately. The constructor makes the widgets and records each row in m_hints; restyle() then
 * gives them fonts, colours and pixmaps from the current theme. It can be called again at any
 * time, since it replaces these and adds no widgets.
 */
#include "ui/search/global_search_empty_state.h"

#include "ui/kit/symbol_icon.h"
#include "ui/search/global_search_pane_model.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

QLabel *wrappingLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Plain text keeps QLabel from guessing the format and reading a text with tags as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void styleLabel(QLabel *label, const QFont &font, const QColor &color)
{
    label->setFont(font);
    // Works on a copy of the label's palette, so the other colour roles keep their values.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

GlobalSearchEmptyState::GlobalSearchEmptyState(const ThemeManager &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_heading(wrappingLabel(GlobalSearchPaneText::emptyHeading, this)),
      m_description(wrappingLabel(GlobalSearchPaneText::emptyDescription, this))
{
    setObjectName(QStringLiteral("emptyState"));
    setAccessibleName(GlobalSearchPaneText::emptyHeading);
    m_heading->setObjectName(QStringLiteral("emptyStateHeading"));
    m_description->setObjectName(QStringLiteral("emptyStateDescription"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    layout->addWidget(m_heading);
    layout->addWidget(m_description);
    auto *hints = new QVBoxLayout;
    hints->setSpacing(hintSpacing);
    for (const GlobalSearchPaneText::Hint &hint : GlobalSearchPaneText::hints()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(hintSpacing);
        auto *symbol = new QLabel(this);
        // The fixed width makes all hint texts start in the same column, wide symbol or narrow: 14
        // margin + 14 symbol + 8 spacing = 36 from the left.
        symbol->setFixedWidth(symbolWidth);
        symbol->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        auto *text = wrappingLabel(hint.text, this);
        text->setObjectName(QStringLiteral("searchHintRow"));
        row->addWidget(symbol, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        hints->addLayout(row);
        // The symbol's name is kept because its pixmap depends on the theme and is drawn in
        // restyle().
        m_hints.append({symbol, text, hint.symbol});
    }
    layout->addLayout(hints);
    // Takes the height left over, so the rows stay together at the top.
    layout->addStretch(1);
    // Has to come after the loop: it draws symbols only for the rows already in m_hints.
    restyle();
}

void GlobalSearchEmptyState::restyle()
{
    const ThemeDefinition &theme = m_theme.current();
    styleLabel(m_heading, Theme::displayFont(12, QFont::DemiBold, std::nullopt, m_theme), theme.text1);
    styleLabel(m_description, Theme::displayFont(11, QFont::Normal, std::nullopt, m_theme), theme.text2);
    const QFont hintFont = Theme::displayFont(11, QFont::Normal, std::nullopt, m_theme);
    const QFont symbolFont = Theme::displayFont(10, QFont::Medium, std::nullopt, m_theme);
    // The symbol sits on the hint's first line.
    const int lineHeight = int(std::ceil(QFontMetricsF(hintFont).height()));
    // A symbol font 12 high gives 9.6, so a side of 10. In a label fixed to a line height of 14,
    // the centred pixmap then has 2 above and below it.
    const int side = int(std::ceil(QFontMetricsF(symbolFont).height() * 0.8));
    for (const Hint &hint : m_hints) {
        styleLabel(hint.text, hintFont, theme.text2);
        hint.symbol->setFixedHeight(lineHeight);
        hint.symbol->setPixmap(
            SymbolIcon::pixmap(hint.symbolName, QSize(side, side), theme.text3, devicePixelRatioF()));
    }
}

} // namespace qm
