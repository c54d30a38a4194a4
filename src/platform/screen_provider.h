#pragma once

// The screens as the panel placement sees them: in the placement space (origin at the
// bottom-left corner of the primary screen, y up), each with a display number that
// stays the same across runs. The Qt implementation lives in platform/gui; tests use
// a fake. Conversions to Qt's window coordinates (origin top-left, y down) happen
// here and nowhere else.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct ScreenDescription {
    // None for a screen without a name to number it by.
    std::optional<quint32> displayID;
    QString localizedName;
    QRectF frame;
    // Without the bars and docks of the desktop.
    QRectF visibleFrame;

    bool operator==(const ScreenDescription &) const = default;
};

// A display number from a screen's name: the same name gives the same number in
// every run (FNV-1a of its UTF-8 bytes).
quint32 stableDisplayID(const QString &screenName);

// Between a rectangle in Qt's global coordinates and the placement space, given the
// Qt geometry of the primary screen.
QRectF placementRectFromQt(const QRectF &qtRect, const QRectF &primaryQtGeometry);
QRectF qtRectFromPlacement(const QRectF &rect, const QRectF &primaryQtGeometry);
QPointF placementPointFromQt(const QPointF &qtPoint, const QRectF &primaryQtGeometry);

// Whether a point lies in a rectangle, the way the placement rules test it: the left
// and top edges belong to the rectangle, the right and bottom edges do not.
bool pointInRect(const QPointF &point, const QRectF &rect);

// The screen lookups of the placement rules, each the first hit in list order.
std::optional<ScreenDescription> screenMatching(const QList<ScreenDescription> &screens, quint32 displayID);
std::optional<ScreenDescription> screenUnderPoint(const QList<ScreenDescription> &screens, const QPointF &point);
// The screen whose frame holds the rectangle's centre, else the first whose visible
// frame overlaps it.
std::optional<ScreenDescription> screenContainingRect(const QList<ScreenDescription> &screens, const QRectF &rect);
// The screen a window is on: the one its frame overlaps most; none when it overlaps
// no screen.
std::optional<ScreenDescription> screenOfWindowFrame(const QList<ScreenDescription> &screens, const QRectF &frame);

class ScreenProvider : public QObject {
    Q_OBJECT
public:
    ~ScreenProvider() override;

    // Every connected screen, the primary first; empty when there is none.
    virtual QList<ScreenDescription> screens() const = 0;
    // The screen of the window that has the keyboard focus, else the primary.
    virtual std::optional<ScreenDescription> mainScreen() const = 0;
    // The pointer, in the placement space.
    virtual QPointF mouseLocation() const = 0;
    // The primary screen's geometry in Qt's global coordinates.
    virtual QRectF primaryQtGeometry() const = 0;

    QRect qtGeometryForFrame(const QRectF &frame) const;
    QRectF frameForQtGeometry(const QRectF &geometry) const;
    QPointF placementPoint(const QPointF &qtGlobalPoint) const;

signals:
    // Screens were added, removed or changed; a burst arrives as one signal.
    void screenParametersChanged();

protected:
    explicit ScreenProvider(QObject *parent = nullptr);
};

} // namespace qm
