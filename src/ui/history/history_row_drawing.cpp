/*
 * Turns a laid-out row into pixels or into spoken text, both from the same lists. The rectangles
 * are relative to the row, so painting moves the painter instead of the elements and one layout
 * can be drawn at any position.
 */
#include "ui/history/history_row_drawing.h"

#include "ui/kit/symbol_icon.h"

#include <QtGui/QPainter>

namespace qm {

void HistoryRowDrawing::paint(QPainter &painter, QPointF origin, const HistoryPills::Style &pills) const
{
    // The caller goes on using this painter for other rows, so the shift, render hint, font and
    // pen are undone by restore().
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Capsule &capsule : capsules)
        HistoryPills::paintCapsule(painter, capsule.rect, capsule.label, capsule.tint, pills);
    for (const Token &token : tokens)
        HistoryPills::paintToken(painter, token.rect, token.token, pills);
    for (const Symbol &symbol : symbols)
        SymbolIcon::paint(painter, symbol.rect, symbol.name, symbol.color);
    for (const Text &text : texts) {
        painter.setFont(text.font);
        painter.setPen(text.color);
        painter.drawText(text.rect, text.flags, text.text);
    }
    painter.restore();
}

// The order goes by kind, not by position: texts "A" and "B" with a capsule "C" give "A, B, C".
// Symbols carry no wording and are left out.
QString HistoryRowDrawing::accessibleText() const
{
    QStringList parts;
    for (const Text &text : texts)
        parts.append(text.text);
    for (const Capsule &capsule : capsules)
        parts.append(capsule.label);
    for (const Token &token : tokens)
        parts.append(token.token.label);
    return parts.join(QStringLiteral(", "));
}

} // namespace qm
