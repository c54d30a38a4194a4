/*
 * Describes Qt's screens in placement coordinates and announces when they change. The screen
 * signals all start one shared timer, whose timeout emits screenParametersChanged, while the
 * queries ask Qt afresh on each call and cache nothing. Frames are converted relative to the
 * primary screen's geometry, so a new primary screen can change the frames of the others as well.
 */
#include "platform/gui/qt_screen_provider.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>

namespace qm {

QtScreenProvider::QtScreenProvider(QObject *parent) : ScreenProvider(parent)
{
    // Starting a pending timer again only restarts it, so several signals in one turn of the event
    // loop end in one timeout.
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(0);
    connect(&m_coalesce, &QTimer::timeout, this, &ScreenProvider::screenParametersChanged);
    const auto changed = [this] { m_coalesce.start(); };
    // A screen added later has to be watched too, or changes of its geometry would go unnoticed.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, changed](QScreen *screen) {
        watchScreen(screen);
        changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, changed);
    // Screens that exist already bring no screenAdded signal.
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
}

void QtScreenProvider::watchScreen(QScreen *screen)
{
    const auto changed = [this] { m_coalesce.start(); };
    connect(screen, &QScreen::geometryChanged, this, changed);
    // The available area can change alone, for instance when a desktop panel appears or is
    // resized.
    connect(screen, &QScreen::availableGeometryChanged, this, changed);
}

ScreenDescription QtScreenProvider::describe(const QScreen *screen) const
{
    const QRectF primary = primaryQtGeometry();
    ScreenDescription description;
    // A screen the platform gives no name (the off-screen one) is numbered by its place.
    const qsizetype place = QGuiApplication::screens().indexOf(const_cast<QScreen *>(screen));
    // The id comes from the name where there is one, so it does not depend on the order of the
    // screens. A nameless first screen gets the key "screen-0" but the label "Display 1", as
    // labels count from one.
    const QString key = screen->name().isEmpty() ? QStringLiteral("screen-%1").arg(place) : screen->name();
    description.displayID = stableDisplayID(key);
    description.localizedName = !screen->model().isEmpty() ? screen->model()
        : !screen->name().isEmpty()                         ? screen->name()
                                                            : QStringLiteral("Display %1").arg(place + 1);
    description.frame = placementRectFromQt(screen->geometry(), primary);
    description.visibleFrame = placementRectFromQt(screen->availableGeometry(), primary);
    return description;
}

QList<ScreenDescription> QtScreenProvider::screens() const
{
    QList<ScreenDescription> result;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return result;
    // The primary screen goes first, whatever its place in Qt's list, and is skipped in the loop
    // so that it appears once.
    result.append(describe(primary));
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            result.append(describe(screen));
    }
    return result;
}

std::optional<ScreenDescription> QtScreenProvider::mainScreen() const
{
    // The screen of the window with the keyboard focus counts as the main one; the primary screen
    // stands in when no window of this application has the focus.
    if (QWindow *focus = QGuiApplication::focusWindow(); focus && focus->screen())
        return describe(focus->screen());
    if (QScreen *primary = QGuiApplication::primaryScreen())
        return describe(primary);
    return std::nullopt;
}

QPointF QtScreenProvider::mouseLocation() const
{
    return placementPoint(QCursor::pos());
}

QRectF QtScreenProvider::primaryQtGeometry() const
{
    QScreen *primary = QGuiApplication::primaryScreen();
    // Without a screen the result is a null rectangle.
    return primary ? QRectF(primary->geometry()) : QRectF();
}

} // namespace qm
