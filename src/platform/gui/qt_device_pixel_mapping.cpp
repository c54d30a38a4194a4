/*
 * Builds the device pixel mapping from Qt's screens and installs the builder, not its result, as
 * the source, so that each call of DevicePixelMapping::current() sees the screens as they are
 * then.
 */
#include "platform/gui/qt_device_pixel_mapping.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

namespace qm {

DevicePixelMapping qtDevicePixelMapping()
{
    // The cast also fails for a plain QCoreApplication, which has no screens.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    QList<ScaledScreen> screens;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.append({primary->geometry(), primary->devicePixelRatio()});
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.append({screen->geometry(), screen->devicePixelRatio()});
    }
    return DevicePixelMapping(screens);
}

void useQtDevicePixelMapping()
{
    DevicePixelMapping::setSource(&qtDevicePixelMapping);
}

} // namespace qm
