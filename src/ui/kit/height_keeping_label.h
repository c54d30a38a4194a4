#pragma once

#include "ui/kit/width_keyed_cache.h"

#include <QtGui/QFont>
#include <QtWidgets/QLabel>

namespace qm {

// A label that keeps the heights it worked out for each width: a wrapping QLabel lays
// its whole text out again on every ask, and nested layouts ask it many times. The
// heights go when the text, the font, the style or the margins change.
class HeightKeepingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    // The text and font the heights were found for.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable WidthKeyedCache<int> m_heights;
};

} // namespace qm
