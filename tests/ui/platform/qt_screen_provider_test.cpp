/*
 * Checks against the application's primary screen that the provider converts between Qt geometry
 * and the placement space, and that it merges several screen signals into one announcement.
 */
#include "platform/gui/qt_screen_provider.h"

#include "support/geometry_printers.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(QtScreenProvider, DescribesThePrimaryScreenInThePlacementSpace)
{
    QtScreenProvider provider;
    QScreen *primary = QGuiApplication::primaryScreen();
    ASSERT_TRUE(primary);
    const QList<ScreenDescription> screens = provider.screens();
    ASSERT_FALSE(screens.isEmpty());
    // The primary screen comes first and its frame starts at (0, 0) in the placement space,
    // wherever Qt has it; the last check converts that frame back to Qt's position.
    EXPECT_EQ(screens.first().frame, QRectF(QPointF(0, 0), QSizeF(primary->geometry().size())));
    const QString key = primary->name().isEmpty() ? QStringLiteral("screen-0") : primary->name();
    EXPECT_EQ(screens.first().displayID, stableDisplayID(key));
    EXPECT_EQ(provider.mainScreen(), screens.first());
    EXPECT_EQ(provider.qtGeometryForFrame(screens.first().frame), primary->geometry());
}

TEST(QtScreenProvider, ABurstOfScreenChangesIsAnnouncedOnce)
{
    QtScreenProvider provider;
    QSignalSpy changes(&provider, &ScreenProvider::screenParametersChanged);
    QScreen *primary = QGuiApplication::primaryScreen();
    // Three different signals are emitted by hand in one turn of the event loop, and a single
    // announcement must follow.
    emit primary->geometryChanged(primary->geometry());
    emit primary->availableGeometryChanged(primary->availableGeometry());
    emit qGuiApp->primaryScreenChanged(primary);
    EXPECT_EQ(changes.size(), 0) << "announced on the next turn of the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.size(), 1);
}

} // namespace
} // namespace qm
