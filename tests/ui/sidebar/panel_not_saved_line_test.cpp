// A change made in the panel whose file cannot be written (a full disk): the panel says
// so on one line until a later save of that file goes through.

#include "ui/sidebar/sidebar_root_test_support.h"

#include "base/atomic_file.h"
#include "store/module_layout_persistence.h"
#include "ui/not_saved_lines.h"
#include "ui/panel/sidebar_resize_handle_drag.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

using test::shownNotSavedLines;

class PanelNotSavedLineTest : public test::RootViewTest {
protected:
    PanelNotSavedLineTest() : RootViewTest(QStringLiteral("panel-not-saved")) {}

    // The user's change that writes `path`; `step` makes each change a new value.
    struct PanelFile {
        const char *name;
        QString path;
        std::function<void(int step)> change;
    };

    QList<PanelFile> panelFiles()
    {
        return {
            {"app-filter.json, by dragging the panel's inner edge", f.preferencesPath,
             [this](int step) {
                 SidebarResizeHandleDrag drag(f.controller.get(), SidebarResizeHandleKind::horizontal(SidebarEdge::right));
                 drag.begin(QPointF(1000, 400), std::nullopt);
                 drag.move(QPointF(1000 - 10 * step, 400));
                 drag.end();
             }},
            {"module-heights.json, by dragging a card's height", f.storeFixture.path(QStringLiteral("module-heights.json")),
             [this](int step) {
                 f.store.setModuleHeight(200 + 10 * step, QStringLiteral("recentActivity"));
                 // Written once the drags pause; now here.
                 f.store.moduleLayoutPersistence().flush();
             }},
            {"theme.json, by the header's text size buttons", test::themeEnvironment(f.folder).configPath,
             [this](int step) { f.theme->adjustSidebarFontSize(step % 2 ? 1 : -1, SidebarEdge::right); }},
        };
    }
};

TEST_F(PanelNotSavedLineTest, AChangeThatCouldNotBeSavedSaysWhyOnceUntilALaterSaveGoesThrough)
{
    shown();
    ASSERT_TRUE(view);
    ASSERT_EQ(shownNotSavedLines(view), QStringList());
    for (const PanelFile &file : panelFiles()) {
        SCOPED_TRACE(file.name);
        {
            const AtomicFile::InjectedFailure full(AtomicFile::Step::write, ENOSPC, file.path);
            file.change(1);
            settle();
            EXPECT_EQ(shownNotSavedLines(view), QStringList{test::notSavedNoSpaceText()});
            file.change(2);
            settle();
            EXPECT_EQ(shownNotSavedLines(view), QStringList{test::notSavedNoSpaceText()}) << "a second failure adds no line";
        }
        file.change(3);
        settle();
        EXPECT_EQ(shownNotSavedLines(view), QStringList()) << "gone once the file is written";
    }
}

} // namespace
} // namespace qm
