/*
 * Turns a tmux integration status into the words, theme colour roles and symbol names that the
 * Settings cards draw. No state is kept between calls, so a card can ask again on each refresh, in
 * any order. The switches name their enumerators and have no default, which lets the compiler warn
 * when a new one is left out; the return after each switch covers a value that matches no case.
 */
#include "ui/settings/tmux_integration_presentation.h"

#include "base/icu_date_text.h"

namespace qm::TmuxIntegrationPresentation {

using State = TmuxIntegrationStatus::State;
using CheckState = TmuxIntegrationCheck::State;

QString stateTitle(State state)
{
    switch (state) {
    case State::installed: return QStringLiteral("Installed");
    case State::notInstalled: return QStringLiteral("Not installed");
    case State::legacyInstalled: return QStringLiteral("Legacy hooks detected");
    case State::partial: return QStringLiteral("Partial setup");
    case State::tmuxMissing: return QStringLiteral("tmux not found");
    }
    return QString();
}

ThemeColorRole stateColor(State state)
{
    switch (state) {
    case State::installed: return ThemeColorRole::green;
    case State::notInstalled: return ThemeColorRole::text3;
    case State::legacyInstalled:
    case State::partial: return ThemeColorRole::orange;
    case State::tmuxMissing: return ThemeColorRole::red;
    }
    return ThemeColorRole::text3;
}

QString installButtonTitle(const TmuxIntegrationStatus &status)
{
    switch (status.state) {
    case State::installed:
        // An installed setup whose hooks the server has not loaded gets "Repair & Reload"; once
        // they are loaded, "Repair Hooks".
        return status.hooksLoadedInServer ? QStringLiteral("Repair Hooks") : QStringLiteral("Repair & Reload");
    case State::legacyInstalled:
    case State::partial: return QStringLiteral("Repair Setup");
    // With tmux missing this label sits on a button that installButtonEnabled() turns off.
    case State::notInstalled:
    case State::tmuxMissing: return QStringLiteral("Install Hooks");
    }
    return QString();
}

bool installButtonEnabled(const TmuxIntegrationStatus &status, bool actionRunning)
{
    return !actionRunning && status.state != State::tmuxMissing;
}

bool offersUninstall(State state)
{
    // A state added to the enum later gets no uninstall offer until it is listed here.
    return state == State::installed || state == State::legacyInstalled || state == State::partial;
}

QString sectionSubtitle(const TmuxIntegrationStatus &status)
{
    // Only an absent text brings the default sentence; a present but empty one gives an empty
    // subtitle.
    return status.nextStepText.value_or(QStringLiteral("Install and verify the managed tmux hooks here."));
}

QString checkSymbol(CheckState state)
{
    switch (state) {
    case CheckState::pass: return QStringLiteral("checkmark.circle.fill");
    case CheckState::warning: return QStringLiteral("exclamationmark.triangle.fill");
    case CheckState::fail: return QStringLiteral("xmark.circle.fill");
    case CheckState::info: return QStringLiteral("circle.dashed");
    }
    return QString();
}

ThemeColorRole tmuxIntegrationColor(CheckState state)
{
    switch (state) {
    case CheckState::pass: return ThemeColorRole::green;
    case CheckState::warning: return ThemeColorRole::orange;
    case CheckState::fail: return ThemeColorRole::red;
    case CheckState::info: return ThemeColorRole::text3;
    }
    return ThemeColorRole::text3;
}

std::optional<QString> lastEventText(const std::optional<Date> &hookContextUpdatedAt)
{
    // Absence is passed on, so that a card can hide its label instead of showing the prefix
    // without a time.
    if (!hookContextUpdatedAt)
        return std::nullopt;
    return QStringLiteral("Last event ") + IcuDateText::shortTime(*hookContextUpdatedAt);
}

} // namespace qm::TmuxIntegrationPresentation
