#pragma once

// The pointer on the desktop, as the Codex focus service follows clicks into other
// applications' windows: every left-button press anywhere (without taking it from the
// window it lands on), the pointer's location, and the display's scale. On X11 this is
// XInput 2 raw button events on the root window and QueryPointer, on a connection of
// its own; without a display nothing is reported.

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QByteArrayView>
#include <optional>

namespace qm {

class DesktopPointer : public QObject {
    Q_OBJECT
public:
    ~DesktopPointer() override;

    // The process-wide pointer, created on first use on the main thread.
    static DesktopPointer *shared();

    // Whether presses are reported at all.
    virtual bool isMonitoring() const = 0;
    // Where the pointer is, in Qt's global coordinates (those of the frames of
    // DesktopWindows); none when it cannot be asked.
    virtual std::optional<QPoint> location() const = 0;
    // The display's device pixels per point: Xft.dpi ÷ 96, 1 where it is not set.
    virtual double pixelsPerPoint() const = 0;
    // A location in points: its device pixels ÷ pixelsPerPoint(), the space in which the
    // accessibility layer gives other applications' frames.
    QPointF pointFromLocation(const QPoint &location) const;

signals:
    // A left-button press in any window, ours too, with the pointer's location then.
    void leftMouseDown(const std::optional<QPoint> &location);

protected:
    explicit DesktopPointer(QObject *parent = nullptr);
};

// Xft.dpi ÷ 96 from the X resources text ("Xft.dpi:\t192" gives 2); 1 when the text
// holds no usable Xft.dpi.
double pixelsPerPointFromResources(QByteArrayView resources);

} // namespace qm
