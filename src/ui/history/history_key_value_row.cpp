/*
 * Stacks a title label over a value label and keeps both for the accessors, with fonts and colours
 * taken once from the theme in force at construction.
 */
#include "ui/history/history_key_value_row.h"

#include "ui/history/history_style.h"
#include "ui/history/history_text.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QVBoxLayout>

namespace qm {

HistoryDetailKeyValueRow::HistoryDetailKeyValueRow(const QString &title, const QString &value,
                                                         bool monospaced, const ThemeManager &manager,
                                                         QWidget *parent)
    : QWidget(parent)
{
    // The title is part of the object name, so rows with different titles can be told apart when
    // looked up by name.
    setObjectName(QStringLiteral("HistoryDetailKeyValueRow:") + title);
    const ThemeDefinition &theme = manager.current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Both labels are children of this row, which deletes them; pointers from titleLabel() and
    // valueLabel() last no longer than the row.
    m_title = makeHistoryLabel(title, HistoryStyle::display(manager, 10, QFont::Medium), theme.text3, this);
    m_value = makeHistoryLabel(value,
                               monospaced ? HistoryStyle::metadata(manager, 11) : HistoryStyle::display(manager, 11.5),
                               theme.text1, this, true, true);
    m_title->setObjectName(QStringLiteral("title"));
    m_value->setObjectName(QStringLiteral("value"));
    layout->addWidget(m_title);
    layout->addWidget(m_value);
}

} // namespace qm
