/*
 * Lays out a symbol and a title as one clickable row over a background pill. setSelected() passes
 * the state to the pill and, through restyle(), to the colours and the title's weight. The button
 * paints nothing itself and takes its size from its layout.
 */
#include "ui/settings/settings_nav_row.h"

#include "ui/settings/settings_hover_pill.h"
#include "ui/settings/settings_symbol_view.h"
#include "ui/settings/settings_text.h"

#include <QtWidgets/QHBoxLayout>

namespace qm {

SettingsNavRow::SettingsNavRow(SettingsPage page, bool isSelected, QWidget *parent)
    : QAbstractButton(parent), m_page(page), m_selected(isSelected)
{
    setObjectName(QStringLiteral("SettingsNavRow_") + rawValue(page));
    setAccessibleName(title(page));
    // This text is not drawn, as paintEvent() is empty; the title label shows the same words.
    setText(title(page));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(8);
    m_symbol = new SettingsSymbolView(symbolName(page), 12, ThemeColorRole::text2, 18, this);
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    m_title = new SettingsSingleLineText(title(page), {12.5, QFont::Normal, ThemeColorRole::text2}, this);
    // Lets the mouse events over the title go to the button beneath it, so that a click there
    // counts as a click on the row.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_title, 1, Qt::AlignVCenter);
    m_pill = new SettingsHoverPill(this, cornerRadius, isSelected);
    // The symbol and title are made in the unselected look, so a row that starts selected needs
    // this call.
    restyle();
}

void SettingsNavRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_pill->setSelected(selected);
    restyle();
}

void SettingsNavRow::restyle()
{
    const ThemeColorRole color = m_selected ? ThemeColorRole::text1 : ThemeColorRole::text2;
    m_symbol->setColor(color);
    m_title->setTextStyle({12.5, m_selected ? QFont::DemiBold : QFont::Normal, color});
}

QSize SettingsNavRow::sizeHint() const
{
    // Includes the layout's margins: when the 18 px symbol frame is the tallest item, the row is 6
    // + 18 + 6 = 30 px high.
    return layout()->sizeHint();
}

QSize SettingsNavRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void SettingsNavRow::paintEvent(QPaintEvent *)
{
    // The pill draws the background; the symbol and the title draw themselves.
}

} // namespace qm
