/*
 * Combines a frameless line edit, a symbol and a clear button on a painted input fill. Typing and
 * clearing both leave through textEdited(), and the owner hands the resulting text back through
 * setText(). That call alone shows or hides the clear button, so the button follows the owner's
 * text. refresh() redoes the fonts, icons and fill after a theme change.
 */
#include "ui/history/history_search_field.h"

#include "ui/history/history_style.h"
#include "ui/kit/input_field_fill.h"
#include "ui/kit/symbol_icon.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <cmath>

namespace qm {

HistorySearchField::HistorySearchField(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_symbol(new QLabel(this)), m_edit(new QLineEdit(this)),
      m_clear(new QToolButton(this))
{
    setObjectName(QStringLiteral("HistorySearchField"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    layout->addWidget(m_symbol);
    m_edit->setObjectName(QStringLiteral("HistorySearchText"));
    m_edit->setAccessibleName(placeholder);
    m_edit->setPlaceholderText(placeholder);
    // The parent paints the field's background, so the edit's own frame and the macOS focus ring
    // are turned off.
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    layout->addWidget(m_edit, 1);
    m_clear->setObjectName(QStringLiteral("HistoryClearSearchButton"));
    m_clear->setAccessibleName(QStringLiteral("Clear search"));
    m_clear->setToolTip(QStringLiteral("Clear search"));
    m_clear->setAutoRaise(true);
    // A click on the button must not take the keyboard focus away from the text field.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::ArrowCursor);
    m_clear->setVisible(false);
    layout->addWidget(m_clear);

    // QLineEdit raises textEdited for the user's edits but not for setText(), so text coming from
    // the model is not sent back to it.
    connect(m_edit, &QLineEdit::textEdited, this, &HistorySearchField::textEdited);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_edit->clear();
        // clear() does not raise textEdited either, so the signal is sent by hand.
        emit textEdited(QString());
    });
    refresh();
}

void HistorySearchField::setText(const QString &text)
{
    // Setting equal text would still move the cursor to the end, which would disturb typing in the
    // middle when the model echoes an edit.
    if (m_edit->text() != text)
        m_edit->setText(text);
    // Runs even when the text already matches, as it does after typing; otherwise the button would
    // not appear for typed text.
    m_clear->setVisible(!text.isEmpty());
}

void HistorySearchField::refresh()
{
    const ThemeDefinition &theme = m_manager.current();
    const QFont symbolFont = HistoryStyle::display(m_manager, 10, QFont::Medium);
    // The side is rounded up to whole pixels: a cap height of 7.2 gives 10.08, so 11.
    const int side = int(std::ceil(QFontMetricsF(symbolFont).capHeight() * 1.4));
    m_symbol->setPixmap(SymbolIcon::pixmap(QStringLiteral("magnifyingglass"), QSize(side, side), theme.text3,
                                           devicePixelRatioF()));
    m_clear->setIcon(SymbolIcon::icon(QStringLiteral("xmark.circle.fill"), theme.text3, QSize(side, side)));
    m_clear->setIconSize(QSize(side, side));
    styleInputFieldText(m_edit, HistoryStyle::display(m_manager, 11), theme);
    update();
}

void HistorySearchField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintInputFieldFill(painter, QRectF(rect()), m_manager.current());
}

} // namespace qm
