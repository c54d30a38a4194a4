#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtCore/QHash>
#include <QtWidgets/QLabel>

namespace qm {

// A label that keeps the heights it worked out for each width: a wrapping QLabel lays
// its text out again on every ask, and nested layouts ask it many times.
class HistoryLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override;

private:
    // The text and font the heights were found for.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable QHash<int, int> m_heights;
};

// A plain-text label (recorded texts are never read as markup) in the given font and
// colour; `wraps` lets it take as many lines as it needs, `selectable` lets the user
// select and copy it.
QLabel *makeHistoryLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent,
                         bool wraps = false, bool selectable = false);

} // namespace qm
