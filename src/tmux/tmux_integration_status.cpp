/*
 * Turns the facts a detection gathered about tmux into what the user reads: a verdict, six checks
 * and a next step. The facts are only read, and the age of the last hook event is measured against
 * the time passed in. The verdict is derived first because the next step is chosen by it, while
 * the checks go back to the facts and do not see the verdict. The name tables serve the
 * conversions between enum cases and raw text in both directions.
 */
#include "tmux/tmux_integration_status.h"

#include "base/icu_date_text.h"

namespace qm {

namespace {

using CheckState = TmuxIntegrationCheck::State;
using State = TmuxIntegrationStatus::State;

// A hook event at most this old shows that the hooks are live.
constexpr double recentHookEventSeconds = 900;

// Each table is read in both directions, so a name cannot differ between writing and parsing. A
// case added to the enum needs a row here: without one it is written as a null string and its name
// is not recognised.
constexpr std::pair<CheckState, QStringView> checkStateNames[] = {
    {CheckState::pass, u"pass"}, {CheckState::warning, u"warning"}, {CheckState::fail, u"fail"}, {CheckState::info, u"info"}};

constexpr std::pair<State, QStringView> stateNames[] = {{State::installed, u"installed"},
                                                        {State::notInstalled, u"notInstalled"},
                                                        {State::legacyInstalled, u"legacyInstalled"},
                                                        {State::partial, u"partial"},
                                                        {State::tmuxMissing, u"tmuxMissing"}};

// Scans the rows for the value. The array length is deduced, so a longer table needs no change
// here; a value without a row ends in a null string.
template <typename Enum, size_t N>
QString nameOf(const std::pair<Enum, QStringView> (&names)[N], Enum value)
{
    for (const auto &[candidate, name] : names) {
        if (candidate == value)
            return name.toString();
    }
    return QString();
}

// The reverse scan. The comparison is exact and case-sensitive: "warning" is found, while
// "Warning" or an empty text gives nullopt, and the caller has to decide what that means.
template <typename Enum, size_t N>
std::optional<Enum> valueNamed(const std::pair<Enum, QStringView> (&names)[N], QStringView raw)
{
    for (const auto &[value, name] : names) {
        if (name == raw)
            return value;
    }
    return std::nullopt;
}

// Without a captured event the left operand is false and the time is not dereferenced. The limit
// is inclusive: an event 900 seconds old is recent, one 901 seconds old is not.
bool hookEventIsRecent(const TmuxIntegrationStatus &facts, Date now)
{
    // A hook time in the future (a clock set back) counts as recent.
    return facts.hookContextUpdatedAt && now.secondsSince(*facts.hookContextUpdatedAt) <= recentHookEventSeconds;
}

// Tests the conditions from the outermost inward, so the text names the first obstacle to clear:
// tmux, its server, the loaded hooks, then an event. With the guards in another order the user
// could be told to focus a pane while no server is there to react.
QString hookEventDetail(bool tmuxInstalled, const TmuxIntegrationStatus &facts, Date now)
{
    if (!tmuxInstalled)
        return QStringLiteral("Install tmux first.");
    if (!facts.tmuxServerRunning)
        return QStringLiteral("No tmux server is running, so no live hook events can be emitted yet.");
    if (!facts.hooksLoadedInServer)
        return QStringLiteral("Hook events cannot be verified until the Quillmarsh hooks are loaded in the tmux server.");
    if (!facts.hookContextUpdatedAt)
        return QStringLiteral("No hook event captured yet. Focus a tmux pane after loading the hooks.");
    const QString time = IcuDateText::shortTime(*facts.hookContextUpdatedAt);
    if (hookEventIsRecent(facts, now))
        return QStringLiteral("Last hook event received at ") + time + u'.';
    return QStringLiteral("Last hook event was at ") + time + QStringLiteral(". Focus a tmux pane to verify live updates.");
}

// Judges the installation only; a stopped server or hooks that are not loaded do not change the
// verdict. The order settles overlaps: a complete managed install wins over a leftover legacy
// block, and a legacy block wins over an incomplete managed one. With the legacy block and the
// update script present but no managed block, the result is legacyInstalled, not partial.
State deriveState(bool tmuxInstalled, const TmuxIntegrationStatus &facts)
{
    if (!tmuxInstalled)
        return State::tmuxMissing;
    if (facts.managedBlockPresent && facts.integrationConfPresent && facts.updateScriptPresent)
        return State::installed;
    if (facts.legacyBlockPresent)
        return State::legacyInstalled;
    if (facts.managedBlockPresent || facts.integrationConfPresent || facts.updateScriptPresent)
        return State::partial;
    return State::notInstalled;
}

// Covers one topic after another in a fixed order. The branches of each topic leave no combination
// of facts out, so the list has six entries whatever the input.
QList<TmuxIntegrationCheck> deriveChecks(bool tmuxInstalled, const TmuxIntegrationStatus &facts, Date now)
{
    const bool server = facts.tmuxServerRunning;
    // The hooks flag counts only together with a running server, so a flag set without one is read
    // as not loaded.
    const bool loaded = server && facts.hooksLoadedInServer;
    QList<TmuxIntegrationCheck> checks;

    checks.append(tmuxInstalled
                      ? TmuxIntegrationCheck{"tmux", "tmux", facts.tmuxVersion.value_or(QString()), CheckState::pass}
                      : TmuxIntegrationCheck{"tmux", "tmux", "Install tmux to enable pane tracking.", CheckState::fail});

    // The managed block is asked for first, so a legacy block left beside it does not lower this
    // check.
    if (facts.managedBlockPresent)
        checks.append({"config", "Config", "Managed block present in ~/.tmux.conf.", CheckState::pass});
    else if (facts.legacyBlockPresent)
        checks.append({"config", "Config", "Legacy Quillmarsh block still present in ~/.tmux.conf.", CheckState::warning});
    else
        checks.append({"config", "Config", "No Quillmarsh block found in ~/.tmux.conf.", CheckState::fail});

    // One missing file is a warning that names it; fail is kept for the case where both are
    // missing.
    if (facts.integrationConfPresent && facts.updateScriptPresent)
        checks.append({"assets", "Hook Assets", "tmux-integration.conf and update-context.sh are present.", CheckState::pass});
    else if (facts.integrationConfPresent)
        checks.append({"assets", "Hook Assets", "tmux-integration.conf is present but update-context.sh is missing.",
                       CheckState::warning});
    else if (facts.updateScriptPresent)
        checks.append({"assets", "Hook Assets", "update-context.sh is present but tmux-integration.conf is missing.",
                       CheckState::warning});
    else
        checks.append({"assets", "Hook Assets", "Managed hook assets have not been created yet.", CheckState::fail});

    // An installed tmux without a server is info rather than a warning: hooks can only be looked
    // up in a running server, so nothing has been found wrong yet.
    if (server)
        checks.append({"server", "tmux Server", "Running. Live verification is available.", CheckState::pass});
    else if (!tmuxInstalled)
        checks.append({"server", "tmux Server", "tmux is not installed.", CheckState::fail});
    else
        checks.append({"server", "tmux Server",
                       "No running tmux server detected. Start or attach a session to complete verification.",
                       CheckState::info});

    if (!tmuxInstalled)
        checks.append({"hooks", "Loaded Hooks", "Install tmux first.", CheckState::fail});
    else if (loaded)
        checks.append({"hooks", "Loaded Hooks", "Managed hooks are loaded in the running tmux server.", CheckState::pass});
    else if (server)
        checks.append({"hooks", "Loaded Hooks", "Running tmux server does not have the Quillmarsh hooks loaded yet.",
                       CheckState::warning});
    else
        checks.append({"hooks", "Loaded Hooks",
                       "Waiting for a running tmux server before hook loading can be verified.", CheckState::info});

    // Stays info while tmux is installed but the server or its hooks are missing, as no event can
    // be expected then. With the hooks loaded, an event 300 seconds old passes, while one 1000
    // seconds old, or none at all, is a warning.
    CheckState eventState = CheckState::info;
    if (!tmuxInstalled)
        eventState = CheckState::fail;
    else if (loaded)
        eventState = hookEventIsRecent(facts, now) ? CheckState::pass : CheckState::warning;
    // hookEventDetail tests the same conditions as the state above, so text and state agree. A
    // change to one has to be made in the other.
    checks.append({"events", "Hook Events", hookEventDetail(tmuxInstalled, facts, now), eventState});
    return checks;
}

// The switch answers the verdicts that call for an install, a migration or a repair. Only an
// installed setup goes on to the live conditions below it.
QString nextStep(State state, const TmuxIntegrationStatus &facts, Date now)
{
    switch (state) {
    case State::tmuxMissing:
        return QStringLiteral("Install tmux to enable terminal-pane focus tracking. Codex Desktop focus still works "
                              "without tmux.");
    case State::notInstalled:
        return QStringLiteral("Install the managed hooks, then reload tmux with `tmux source-file ~/.tmux.conf` in an "
                              "active client.");
    case State::legacyInstalled:
        return QStringLiteral("Legacy hooks are present. Migrate to the managed install so Quillmarsh can verify and "
                              "repair the setup cleanly.");
    case State::partial:
        return QStringLiteral("Managed setup is incomplete. Repair the install to recreate the missing hook files and "
                              "config block.");
    // Leaves the switch without a text. There is no default label, which lets a compiler warn when
    // a new verdict is not handled; such a verdict would otherwise get the texts for an installed
    // setup.
    case State::installed:
        break;
    }
    if (!facts.tmuxServerRunning)
        return QStringLiteral("Hooks are installed on disk. Start or attach a tmux session, then verify that live hook "
                              "events are flowing.");
    if (!facts.hooksLoadedInServer)
        return QStringLiteral("Hooks are installed but not loaded in the running tmux server. Reload `~/.tmux.conf`, "
                              "then verify again.");
    if (hookEventIsRecent(facts, now))
        return QStringLiteral("Tmux integration is healthy. Focus changes should update Quillmarsh immediately.");
    // Reached both when no event was captured and when the last one is older than the limit, so
    // the text does not mention a time.
    return QStringLiteral("Hooks are loaded. Focus a tmux pane to generate a fresh hook event and confirm live "
                          "tracking.");
}

} // namespace

QString rawValue(TmuxIntegrationCheck::State state)
{
    return nameOf(checkStateNames, state);
}

std::optional<TmuxIntegrationCheck::State> tmuxIntegrationCheckStateFromRawValue(QStringView raw)
{
    return valueNamed(checkStateNames, raw);
}

QString rawValue(TmuxIntegrationStatus::State state)
{
    return nameOf(stateNames, state);
}

std::optional<TmuxIntegrationStatus::State> tmuxIntegrationStatusStateFromRawValue(QStringView raw)
{
    return valueNamed(stateNames, raw);
}

TmuxIntegrationStatus evaluateTmuxIntegrationStatus(const TmuxIntegrationStatus &facts, Date now)
{
    // Detection leaves the version absent exactly when `tmux -V` failed.
    const bool tmuxInstalled = facts.tmuxVersion.has_value();
    TmuxIntegrationStatus status = facts;
    // Must be set before the next step, which reads it from the result. The derivations are given
    // the original facts, so a state or checks left in them from an earlier evaluation have no
    // influence.
    status.state = deriveState(tmuxInstalled, facts);
    status.checks = deriveChecks(tmuxInstalled, facts, now);
    status.nextStepText = nextStep(status.state, facts, now);
    return status;
}

} // namespace qm
