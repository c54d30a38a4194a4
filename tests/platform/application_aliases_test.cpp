#include "platform/application_aliases.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(ApplicationAliases, MapsTerminalClassesToApplicationIDsAndNames)
{
    struct Case {
        QString windowClass;
        QString id;
        QString name;
    };
    const Case cases[] = {
        {"kitty", "net.kovidgoyal.kitty", "kitty"},
        {"Alacritty", "org.alacritty", "Alacritty"},
        {"org.wezfurlong.wezterm", "com.github.wez.wezterm", "WezTerm"},
        {"Hyper", "co.zeit.hyper", "Hyper"},
        {"com.mitchellh.ghostty", "com.mitchellh.ghostty", "Ghostty"},
        {"dev.warp.Warp", "dev.warp.Warp", "Warp"},
        {"Quillmarsh", "com.kestov.quillmarsh", "Quillmarsh"},
        {"XTerm", "XTerm", "XTerm"},
        {"KITTY", "KITTY", "KITTY"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(applicationIDForWindowClass(c.windowClass), c.id) << c.windowClass.toStdString();
        EXPECT_EQ(applicationName(c.id), c.name) << c.id.toStdString();
    }
}

} // namespace
} // namespace qm
