/*
 * Draws one checklist item and turns clicks into signals carrying its id. setItem() may be called
 * repeatedly on the same row: it keeps a copy of the item, updates the texts and calls
 * applyItemStyle() only when the done state calls for it. A click changes nothing in the row
 * itself; the new look comes with the next setItem().
 */
#include "ui/modules/writable/next_action_row.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_symbol_button.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/card_text_button.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

// A new row has no title, time or symbol yet, so setItem() has to come before it is shown.
NextActionRow::NextActionRow(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_toggle(new SidebarSymbolButton(manager, QSize(16, 16), 13, this)), m_title(new WrappedLabel(this)),
      m_time(new QLabel(this)), m_delete(new CardTextButton(QStringLiteral("Delete"), QStringLiteral("nextActionDelete"),
                                                            manager, this))
{
    setObjectName(QStringLiteral("nextActionRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_toggle->setObjectName(QStringLiteral("nextActionToggle"));
    m_toggle->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_toggle, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setObjectName(QStringLiteral("nextActionTitle"));
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    texts->addWidget(m_title);
    m_time->setObjectName(QStringLiteral("nextActionTime"));
    setSidebarFont(m_time, SidebarFontStyle::mono(9), manager);
    setSidebarTextColor(m_time, ThemeColor{ThemeColorRole::text3, 1}, manager);
    texts->addWidget(m_time);
    row->addLayout(texts, 1);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);

    // Both handlers read m_item at the time of the click, so a row reused for another item reports
    // the id it shows now.
    connect(m_toggle, &SidebarSymbolButton::clicked, this, [this] { emit toggleClicked(m_item.id); });
    connect(m_delete, &QPushButton::clicked, this, [this] { emit deleteClicked(m_item.id); });
}

QString NextActionRow::symbolName() const
{
    return m_item.isCompleted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}

void NextActionRow::setItem(const ProjectChecklistItem &item, const QString &timeText)
{
    // This has to be worked out before m_item is overwritten. The empty symbol marks a row that
    // was never styled: a first item with the same done state as the default one would otherwise
    // get no circle, font or colour.
    const bool restyle = item.isCompleted != m_item.isCompleted || m_toggle->symbol().isEmpty();
    m_item = item;
    if (m_title->text() != item.title) {
        m_title->setText(item.title);
        m_title->setAccessibleName(item.title);
    }
    if (m_time->text() != timeText)
        m_time->setText(timeText);
    // The title is part of the name so that a screen reader can tell the buttons apart: "Fix
    // build" gives "Delete Fix build".
    m_delete->setAccessibleName(QStringLiteral("Delete ") + item.title);
    if (restyle)
        applyItemStyle();
}

// Reads m_item, so the new item must be stored first.
void NextActionRow::applyItemStyle()
{
    const bool done = m_item.isCompleted;
    m_toggle->setSymbol(symbolName());
    m_toggle->setColor(ThemeColor{done ? ThemeColorRole::green : ThemeColorRole::text3, 1});
    // The name says what a click will do, not the present state: a done item offers "Mark as not
    // done".
    m_toggle->setAccessibleName(done ? QStringLiteral("Mark as not done") : QStringLiteral("Mark as done"));
    setSidebarFont(m_title, SidebarFontStyle::display(11, QFont::Medium).struckOut(done), m_manager);
    setSidebarTextColor(m_title, ThemeColor{done ? ThemeColorRole::text3 : ThemeColorRole::text1, 1}, m_manager);
}

} // namespace qm
