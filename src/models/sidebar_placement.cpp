/*
 * Converts the placement enumerations to text and back through one shared search, and translates
 * between display numbers and the option ids of the monitor menu.
 */
#include "models/sidebar_placement.h"

#include <initializer_list>

namespace qm {

namespace {

// The call to rawValue picks the overload for E, so one template serves all three enumerations.
// Only the cases passed in can be found.
template <typename E>
std::optional<E> fromRaw(QStringView raw, std::initializer_list<E> cases)
{
    for (E value : cases) {
        if (raw == rawValue(value))
            return value;
    }
    return std::nullopt;
}

} // namespace

QString rawValue(SidebarWindowPlacement placement)
{
    // With two enumerators one comparison is enough; a third would come out as "freeFloating"
    // until this is changed.
    return placement == SidebarWindowPlacement::edgeAnchored ? QStringLiteral("edgeAnchored")
                                                             : QStringLiteral("freeFloating");
}

std::optional<SidebarWindowPlacement> sidebarWindowPlacementFromRawValue(QStringView raw)
{
    return fromRaw(raw, {SidebarWindowPlacement::edgeAnchored, SidebarWindowPlacement::freeFloating});
}

QString rawValue(SidebarTerminalAppInactiveBehavior behavior)
{
    return behavior == SidebarTerminalAppInactiveBehavior::tuck ? QStringLiteral("tuck") : QStringLiteral("hide");
}

std::optional<SidebarTerminalAppInactiveBehavior> sidebarTerminalAppInactiveBehaviorFromRawValue(QStringView raw)
{
    return fromRaw(raw, {SidebarTerminalAppInactiveBehavior::tuck, SidebarTerminalAppInactiveBehavior::hide});
}

QString rawValue(SidebarPanelMode mode)
{
    return mode == SidebarPanelMode::terminalApp ? QStringLiteral("terminalApp") : QStringLiteral("global");
}

std::optional<SidebarPanelMode> sidebarPanelModeFromRawValue(QStringView raw)
{
    return fromRaw(raw, {SidebarPanelMode::terminalApp, SidebarPanelMode::global});
}

std::optional<quint32> SidebarMonitorPlacement::displayID(QStringView optionID)
{
    static constexpr QStringView prefix = u"preferred-";
    if (!optionID.startsWith(prefix))
        return std::nullopt;
    // For "preferred-2" this leaves "2"; the bare prefix leaves nothing and is refused next.
    const QStringView digits = optionID.mid(prefix.size());
    if (digits.isEmpty())
        return std::nullopt;
    // Plain decimal digits only: no sign, no spaces, no "0x".
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // The digits may still exceed 32 bits: 4294967295 converts, 4294967296 clears ok and gives
    // nullopt.
    const uint value = digits.toUInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return quint32(value);
}

QString SidebarMonitorPreferenceOption::preferredID(quint32 displayID)
{
    // Must use the same prefix as displayID, which reads this id back to the same number.
    return QStringLiteral("preferred-") + QString::number(displayID);
}

} // namespace qm
