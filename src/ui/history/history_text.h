#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>

namespace qm {

// A plain-text label (recorded texts are never read as markup) in the given font and
// colour; `wraps` lets it take as many lines as it needs, `selectable` lets the user
// select and copy it.
QLabel *makeHistoryLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent,
                         bool wraps = false, bool selectable = false);

} // namespace qm
