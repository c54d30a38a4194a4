#include "platform/application_aliases.h"

#include <array>

namespace qm {

namespace {

struct ApplicationAlias {
    QStringView windowClass;
    QStringView applicationID;
    QStringView name;
};

constexpr std::array<ApplicationAlias, 7> kAliases{{
    {u"kitty", u"net.kovidgoyal.kitty", u"kitty"},
    {u"Alacritty", u"org.alacritty", u"Alacritty"},
    {u"org.wezfurlong.wezterm", u"com.github.wez.wezterm", u"WezTerm"},
    {u"Hyper", u"co.zeit.hyper", u"Hyper"},
    {u"com.mitchellh.ghostty", u"com.mitchellh.ghostty", u"Ghostty"},
    {u"dev.warp.Warp", u"dev.warp.Warp", u"Warp"},
    {u"Quillmarsh", u"com.kestov.quillmarsh", u"Quillmarsh"},
}};

} // namespace

QString applicationIDForWindowClass(const QString &windowClass)
{
    for (const ApplicationAlias &alias : kAliases) {
        if (alias.windowClass == windowClass)
            return alias.applicationID.toString();
    }
    return windowClass;
}

QString applicationName(const QString &applicationID)
{
    for (const ApplicationAlias &alias : kAliases) {
        if (alias.applicationID == applicationID)
            return alias.name.toString();
    }
    return applicationID;
}

} // namespace qm
