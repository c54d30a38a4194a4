#pragma once

// Between the X server's device pixels and Qt's global coordinates. On a scaled
// desktop (Xft.dpi 192, QT_SCALE_FACTOR 2) Qt lays windows out in logical pixels while
// every X11 request and reply is in device pixels; the X11 layer converts here, at its
// edge, so that everything above it sees Qt's coordinates only.
//
// The mapping is Qt's own: a screen keeps its device top-left as its logical top-left
// and scales around it by its device pixel ratio. The screens come from the GUI side
// (platform/gui), which installs them as the source; without one (no GUI, no screens)
// the mapping is one to one.

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QRect>

#include <functional>

namespace qm {

struct ScaledScreen {
    // In Qt's global coordinates, as QScreen::geometry() gives it.
    QRect geometry;
    // Device pixels per logical pixel.
    double devicePixelRatio = 1;

    bool operator==(const ScaledScreen &) const = default;
};

class DevicePixelMapping {
public:
    // One to one.
    DevicePixelMapping() = default;
    // The primary screen first: a place on no screen goes by it.
    explicit DevicePixelMapping(QList<ScaledScreen> screens);

    // A rectangle goes by the screen that holds its centre; its edges are rounded, so
    // that rectangles which touch keep touching.
    QRect logicalRect(const QRect &device) const;
    QRect deviceRect(const QRect &logical) const;
    QPoint logicalPoint(const QPoint &device) const;
    QPoint devicePoint(const QPoint &logical) const;

    // The running application's mapping, read afresh from the installed source (main
    // thread only); one to one when none is installed.
    static DevicePixelMapping current();
    static void setSource(std::function<DevicePixelMapping()> source);

private:
    enum class Space { device, logical };
    const ScaledScreen *screenAt(QPointF point, Space space) const;
    QRect map(const QRect &rect, Space from) const;

    QList<ScaledScreen> m_screens;
};

} // namespace qm
