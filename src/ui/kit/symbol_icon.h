#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {

// Symbols by the names the views use ("magnifyingglass", "hammer"), drawn in one colour
// from the SVG files that ui/kit/symbol_icons.txt maps them to.
namespace SymbolIcon {

// Whether the name has a picture.
bool exists(const QString &name);
// The picture filling `size` (keeping its proportions) in `color`, for the given device
// pixel ratio; a transparent pixmap for an unknown name. Cached.
QPixmap pixmap(const QString &name, QSize size, const QColor &color, qreal devicePixelRatio = 1);
// Draws the symbol centred in `rect` at the painter's device pixel ratio.
void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);
// An icon of the symbol in `color` (normal and disabled states alike).
QIcon icon(const QString &name, const QColor &color, QSize size = QSize(16, 16));

} // namespace SymbolIcon

} // namespace qm
