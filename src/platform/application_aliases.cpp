/*
 * Translates between window classes, application ids and shown names by searching small constant
 * tables from the top. A window goes through the agent table first and then, by its class alone,
 * through kAliases; an id gets its name from kAgentNames first and then from kAliases. Input that
 * no table lists comes back unchanged, so no lookup reports a failure.
 */
#include "platform/application_aliases.h"

#include <array>

namespace qm {

namespace {

struct ApplicationAlias {
    QStringView windowClass;
    QStringView applicationID;
    QStringView name;
};

// Each class and each id stands here once, so a listed class mapped to its id and back gives the
// same class.
constexpr std::array<ApplicationAlias, 7> kAliases{{
    {u"kitty", u"net.kovidgoyal.kitty", u"kitty"},
    {u"Alacritty", u"org.alacritty", u"Alacritty"},
    {u"org.wezfurlong.wezterm", u"com.github.wez.wezterm", u"WezTerm"},
    {u"Hyper", u"co.zeit.hyper", u"Hyper"},
    {u"com.mitchellh.ghostty", u"com.mitchellh.ghostty", u"Ghostty"},
    {u"dev.warp.Warp", u"dev.warp.Warp", u"Warp"},
    {u"Quillmarsh", u"com.kestov.quillmarsh", u"Quillmarsh"},
}};

struct AgentApplicationAlias {
    QStringView windowName;
    QStringView applicationID;
};

// Several window names share an id, so there is no way back: windowClassForApplicationID() returns
// com.openai.codex as it came.
constexpr std::array<AgentApplicationAlias, 7> kAgentAliases{{
    {u"Claude", u"com.anthropic.claudefordesktop"},
    {u"claude-desktop", u"com.anthropic.claudefordesktop"},
    {u"Codex", u"com.openai.codex"},
    {u"codex-desktop", u"com.openai.codex"},
    {u"T3 Code", u"com.t3tools.t3code"},
    {u"t3code", u"com.t3tools.t3code"},
    {u"t3-code", u"com.t3tools.t3code"},
}};

constexpr std::array<ApplicationAlias, 3> kAgentNames{{
    {u"", u"com.anthropic.claudefordesktop", u"Claude"},
    {u"", u"com.openai.codex", u"Codex"},
    {u"", u"com.t3tools.t3code", u"T3 Code"},
}};

} // namespace

QString applicationIDForWindow(const QString &instanceName, const QString &className)
{
    for (const AgentApplicationAlias &alias : kAgentAliases) {
        if (alias.windowName.compare(instanceName, Qt::CaseInsensitive) == 0
            || alias.windowName.compare(className, Qt::CaseInsensitive) == 0)
            return alias.applicationID.toString();
    }
    return applicationIDForWindowClass(className);
}

QString applicationIDForWindowClass(const QString &windowClass)
{
    for (const ApplicationAlias &alias : kAliases) {
        // Case counts here, unlike for the agents: Alacritty becomes org.alacritty, while
        // alacritty is returned as it is.
        if (alias.windowClass == windowClass)
            return alias.applicationID.toString();
    }
    return windowClass;
}

QString windowClassForApplicationID(const QString &applicationID)
{
    for (const ApplicationAlias &alias : kAliases) {
        if (alias.applicationID == applicationID)
            return alias.windowClass.toString();
    }
    return applicationID;
}

QString applicationName(const QString &applicationID)
{
    for (const ApplicationAlias &alias : kAgentNames) {
        if (alias.applicationID == applicationID)
            return alias.name.toString();
    }
    for (const ApplicationAlias &alias : kAliases) {
        if (alias.applicationID == applicationID)
            return alias.name.toString();
    }
    return applicationID;
}

} // namespace qm
