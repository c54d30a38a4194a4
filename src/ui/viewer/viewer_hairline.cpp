/*
 * Paints its whole area, one pixel high, in a faded border colour taken from the current theme at
 * each paint.
 */
#include "ui/viewer/viewer_hairline.h"

#include "ui/theme/color_opacity.h"
#include "ui/theme/theme_manager.h"
#include "ui/viewer/viewer_style.h"

#include <QtGui/QPainter>

namespace qm {

ViewerHairline::ViewerHairline(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewerHairline"));
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A repaint is enough after a theme change; qOverload picks the update() without arguments.
    connect(&ThemeManager::shared(), &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void ViewerHairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(ThemeManager::shared().current().borderStrong, 0.4));
}

} // namespace qm
