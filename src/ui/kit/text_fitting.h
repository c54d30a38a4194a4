#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

namespace qm {

// A font scaled by `factor`, keeping fractional sizes.
QFont scaledFont(const QFont &font, double factor);

// How a label keeps to one line: the text at its font when it fits `width`; otherwise
// the font shrunk until it fits, but not below `minimumScale` of its size, and what
// still does not fit cut with an ellipsis (at the end, or where `mode` says). Line
// breaks count as spaces.
struct SingleLineText {
    QFont font;
    QString text;
    double width = 0; // of `text` in `font`
};
SingleLineText fitSingleLine(const QString &text, const QFont &font, double width, double minimumScale,
                             Qt::TextElideMode mode = Qt::ElideRight);

// The text wrapped at `width` onto at most `lines` lines, the last one cut at the end
// with an ellipsis when the text needs more.
QString elidedToLines(const QString &text, const QFont &font, double width, int lines);

// The text at `font` cut at the end (or in the middle) to `width`, on one line.
QString elidedLine(const QString &text, const QFont &font, double width, Qt::TextElideMode mode = Qt::ElideRight);

} // namespace qm
