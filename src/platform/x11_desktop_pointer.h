#pragma once

#include "platform/desktop_pointer.h"

#include <memory>

namespace qm {

// The pointer on X11: XInput 2.2 raw button presses selected on the root window (X11
// has no other way to see clicks in other clients' windows without taking them), the
// location from QueryPointer (converted from device pixels to Qt's coordinates), the
// scale from the Xft.dpi resource, read once.
class X11DesktopPointer : public DesktopPointer {
    Q_OBJECT
public:
    // `displayName` as in DISPLAY; the environment's display when empty.
    explicit X11DesktopPointer(const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11DesktopPointer() override;

    bool isMonitoring() const override;
    std::optional<QPoint> location() const override;
    double pixelsPerPoint() const override { return m_pixelsPerPoint; }

private:
    void processEvents();

    struct Connection;
    std::unique_ptr<Connection> m_connection;
    double m_pixelsPerPoint = 1;
};

} // namespace qm
