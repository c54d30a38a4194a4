#pragma once

// Small drawing steps of painted list rows: one-line texts on a shared baseline, cut
// where a row runs out of room.

#include "ui/theme/color_opacity.h"

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm::RowPainting {

// The text's width on one line (line breaks count as spaces).
double textWidth(const QFont &font, const QString &text);
// The text on one line, cut to `width` where `mode` says.
QString fittedText(const QFont &font, const QString &text, double width, Qt::TextElideMode mode = Qt::ElideRight);
// Draws the text on one line with its baseline at `baseline`, from `x`, at most `width`
// wide; returns the width drawn.
double drawText(QPainter &painter, const QFont &font, const QColor &color, double x, double baseline,
                const QString &text, double width, Qt::TextElideMode mode = Qt::ElideRight);
double ascent(const QFont &font);
// The height of one line of the font.
double lineHeight(const QFont &font);
using qm::withOpacity;

} // namespace qm::RowPainting
