/*
 * Wraps a frameless line edit in a widget that paints the field's fill, and passes the edit's text
 * changes and Return on as its own signals. The paddings are layout margins, so the fill shows
 * around the edit.
 */
#include "ui/search/global_search_field.h"

#include "ui/kit/input_field_fill.h"
#include "ui/search/global_search_pane_model.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

namespace qm {

GlobalSearchField::GlobalSearchField(const ThemeManager &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("searchFieldFrame"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(paddingH, paddingV, paddingH, paddingV);
    layout->addWidget(m_edit);
    m_edit->setObjectName(QStringLiteral("searchField"));
    m_edit->setAccessibleName(GlobalSearchPaneText::title);
    m_edit->setPlaceholderText(GlobalSearchPaneText::prompt);
    m_edit->setFrame(false);
    m_edit->setTextMargins(0, 0, 0, 0);
    // Focus given to this frame goes on to the edit, so a host can focus either.
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &GlobalSearchField::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &GlobalSearchField::submitted);
    restyle();
}

void GlobalSearchField::restyle()
{
    styleInputFieldText(m_edit, Theme::displayFont(11, QFont::Normal, std::nullopt, m_theme), m_theme.current());
    // The line above styles only the edit; the fill around it belongs to this widget and needs its
    // own repaint.
    update();
}

void GlobalSearchField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintInputFieldFill(painter, QRectF(rect()), m_theme.current());
}

} // namespace qm
