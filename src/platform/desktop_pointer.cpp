/*
 * Holds what the desktop pointer does without talking to the display itself: handing out the
 * shared X11 instance, turning a location into points, and reading the scale from X resources
 * text.
 */
#include "platform/desktop_pointer.h"

#include "platform/device_pixel_mapping.h"
#include "platform/x11_desktop_pointer.h"

#include <QtCore/QList>

namespace qm {

DesktopPointer::DesktopPointer(QObject *parent) : QObject(parent) {}

DesktopPointer::~DesktopPointer() = default;

DesktopPointer *DesktopPointer::shared()
{
    // Lives until the process ends; its socket notifier belongs to the main thread.
    static auto *pointer = new X11DesktopPointer();
    return pointer;
}

QPointF DesktopPointer::pointFromLocation(const QPoint &location) const
{
    // A location that maps to device pixel (400, 200) gives (200, 100) at scale 2; a scale of zero
    // or less counts as 1.
    const double scale = pixelsPerPoint();
    return QPointF(DevicePixelMapping::current().devicePoint(location)) / (scale > 0 ? scale : 1);
}

double pixelsPerPointFromResources(QByteArrayView resources)
{
    for (const QByteArray &line : QByteArray(resources.data(), resources.size()).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != "Xft.dpi")
            continue;
        bool ok = false;
        const double dpi = line.mid(colon + 1).trimmed().toDouble(&ok);
        // 144 gives 1.5. A value that is no number or out of range is passed over, and a later
        // Xft.dpi line may still count.
        if (ok && dpi >= 24 && dpi <= 960)
            return dpi / 96;
    }
    return 1;
}

} // namespace qm
