/*
 * Paints a line edit over a rounded themed shape and keeps its text equal to a shared search text.
 * Typing goes to the shared text, whose change signal comes back to the field, where a comparison
 * stops the echo.
 */
#include "ui/viewer/viewer_search_field.h"

#include "ui/theme/theme_manager.h"
#include "ui/viewer/viewer_style.h"
#include "ui/viewer/viewer_search_text.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace qm {

ViewerSearchField::ViewerSearchField(ViewerSearchText &searchText, std::function<QFont()> font, QWidget *parent)
    : QLineEdit(searchText.text(), parent), m_font(std::move(font))
{
    setObjectName(QStringLiteral("viewerSearchField"));
    setAccessibleName(QStringLiteral("Search"));
    setPlaceholderText(QStringLiteral("Search"));
    setFrame(false);
    setTextMargins(8, 5, 8, 5);
    setFixedWidth(fieldWidth);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // textEdited fires for the user's edits but not for setText, so a text that came from the
    // shared object is not sent back to it.
    connect(this, &QLineEdit::textEdited, &searchText, &ViewerSearchText::setText);
    connect(&searchText, &ViewerSearchText::changed, this, [this](const QString &text) {
        // After typing, the field holds this text already; setting it again would move the cursor
        // to the end and clear the undo history.
        if (text != this->text())
            setText(text);
    });
    followViewerTheme(this, [this] { applyTheme(); });
}

void ViewerSearchField::applyTheme()
{
    const ThemeDefinition &theme = ThemeManager::shared().current();
    setFont(m_font());
    QPalette colors = palette();
    // A transparent base lets the fill from paintEvent show behind the text.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, theme.text1);
    colors.setColor(QPalette::PlaceholderText, theme.text3);
    setPalette(colors);
    update();
}

void ViewerSearchField::paintEvent(QPaintEvent *event)
{
    {
        // The enclosing block ends this painter before the base class paints, since a widget can
        // have only one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeDefinition &theme = ThemeManager::shared().current();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 7, 7);
        painter.fillPath(shape, theme.inputBg);
        painter.setPen(QPen(theme.border, 0.5));
        painter.drawPath(shape);
    }
    QLineEdit::paintEvent(event);
}

} // namespace qm
