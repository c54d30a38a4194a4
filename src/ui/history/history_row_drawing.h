#pragma once

#include "history/history_presentation.h"
#include "ui/history/history_pills.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {


// A painted row laid out once: what goes where, relative to the row's top-left corner.
// Layout and painting share it, so the height a row asks for is the height it draws.
struct HistoryRowDrawing {
    struct Text {
        QRectF rect;
        QString text;
        QFont font;
        QColor color;
        int flags = Qt::AlignLeft | Qt::AlignVCenter;
    };
    struct Capsule {
        QRectF rect;
        QString label;
        QColor tint;
    };
    struct Token {
        QRectF rect;
        HistorySummaryToken token;
    };
    struct Symbol {
        QRectF rect;
        QString name;
        QColor color;
    };

    double height = 0;
    QList<Text> texts;
    QList<Capsule> capsules;
    QList<Token> tokens;
    QList<Symbol> symbols;

    // Draws every element, offset by `origin`.
    void paint(QPainter &painter, QPointF origin, const HistoryPills::Style &pills) const;
    // The texts in reading order, joined: what assistive tools read for the row.
    QString accessibleText() const;
};

} // namespace qm
