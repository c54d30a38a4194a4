#include "ui/kit/context_menu.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A click on an item lands before the menus are asked again when the row left in the
// same event-loop turn: the menu hides before its item runs, asks then, and the item
// runs nothing. While the row is shown the same click runs the item.
TEST(RowContextMenus, AnItemClickedOnceItsRowHasLeftRunsNothing)
{
    QWidget owner;
    owner.resize(200, 200);
    owner.show();
    auto *menus = new RowContextMenus(owner);
    for (const bool rowStays : {true, false}) {
        SCOPED_TRACE(rowStays ? "row shown" : "row gone");
        bool shown = true;
        int runs = 0;
        QPointer<QMenu> menu = menus->show(owner.mapToGlobal(QPoint(10, 10)), [&shown] { return shown; },
                                           [&](QMenu &fill) {
            QAction *reveal = fill.addAction(QStringLiteral("Reveal"));
            QObject::connect(reveal, &QAction::triggered, &owner, [&runs] { ++runs; });
        });
        ASSERT_TRUE(menu);
        shown = rowStays;
        const QPoint at = menu->actionGeometry(menu->actions().first()).center();
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        EXPECT_FALSE(menu && menu->isVisible());
        EXPECT_EQ(runs, rowStays ? 1 : 0);
    }
}

} // namespace
} // namespace qm
